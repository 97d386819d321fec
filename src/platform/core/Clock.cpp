/*
 * Clamps each frame's real duration, scales it into game time and pays that out as fixed steps.
 * BeginFrame fills the accumulator that TakeFixedSteps drains, so it has to run first in a frame.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <cmath>

namespace citybus {

void Clock::BeginFrame(double rawSeconds) {
  if (std::isnan(rawSeconds) || rawSeconds < 0.0) {
    rawSeconds = 0.0;
  }
  unscaledDelta_ = std::min(rawSeconds, kMaxFrameSeconds);
  delta_ = unscaledDelta_ * timeScale_;
  unscaledTime_ += unscaledDelta_;
  time_ += delta_;
  fixedAccumulator_ += delta_;
  ++frameCount_;
}

int Clock::TakeFixedSteps() {
  // A small tolerance keeps 0.1 s of game time worth exactly five steps despite rounding.
  const double kTolerance = 1e-9;
  int steps = static_cast<int>(std::floor((fixedAccumulator_ + kTolerance) / fixedStep_));
  steps = std::clamp(steps, 0, kMaxFixedStepsPerFrame);
  fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - steps * fixedStep_);
  // At the cap only the part below one step is kept: with 0.33 s owed at 0.02 s a step, five steps
  // leave 0.23 and the remainder carried over is 0.01.
  if (steps == kMaxFixedStepsPerFrame) {
    fixedAccumulator_ = std::fmod(fixedAccumulator_, fixedStep_);
    if (fixedAccumulator_ + kTolerance >= fixedStep_) {
      // Rounding can leave a remainder just short of a whole step, which the tolerance would count
      // as an extra step next frame.
      fixedAccumulator_ = 0.0;
    }
  }
  return steps;
}

float Clock::DeltaTime() const {
  return static_cast<float>(inFixedStep_ ? fixedStep_ : delta_);
}

void Clock::SetFixedDeltaTime(double seconds) {
  if (std::isfinite(seconds) && seconds > 0.0) {
    fixedStep_ = seconds;
  }
}

void Clock::SetTimeScale(float scale) {
  timeScale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f;
}

} // namespace citybus
