/*
 * Writes twice the car's speed, cut to a whole number, on every tenth counted frame: 27.8 shows as
 * 55.
 */
#include "driving/CruiseReadout.h"

#include "bus/SimpleCarController.h"
#include "platform/ui/Label.h"

#include <string>

namespace citybus {

void CruiseReadout::Update() {
  if (car == nullptr || speed == nullptr || frames_++ % kRefreshFrames != 0) {
    return;
  }
  speed->text = std::to_string(static_cast<int>(car->CurrentSpeed * 2.0f));
}

} // namespace citybus
