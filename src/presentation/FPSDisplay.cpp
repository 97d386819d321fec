/*
 * Divides the frames counted so far by unscaled seconds, so a late stutter barely moves the
 * figure.
 */
#include "presentation/FPSDisplay.h"

#include "platform/core/Clock.h"
#include "platform/ui/Label.h"

#include <string>

namespace citybus {

void FPSDisplay::Update() {
  const Clock& clock = GameClock();
  const double seconds = clock.UnscaledTime();
  // Zero seconds give 0; 595 frames in 10 s give 59.
  avgFrameRate =
      seconds > 0.0 ? static_cast<int>(static_cast<double>(clock.FrameCount()) / seconds) : 0;
  if (display_Text != nullptr) {
    display_Text->text = std::to_string(avgFrameRate) + " FPS";
  }
}

} // namespace citybus
