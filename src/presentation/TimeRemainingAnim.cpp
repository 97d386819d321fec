#include "presentation/TimeRemainingAnim.h"

#include "platform/ui/Label.h"

#include <cmath>
#include <string>

namespace citybus {

void TimeRemainingAnim::UpdateTime() {
  if (TimeRemaining == nullptr || !remaining) {
    return;
  }
  const float seconds = remaining();
  // Plain digits: a clock run out (or a bad value) reads 0, never a minus sign.
  const int whole = std::isfinite(seconds) && seconds > 0.0f ? static_cast<int>(seconds) : 0;
  TimeRemaining->text = std::to_string(whole);
}

} // namespace citybus
