#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Measures this frame's two-finger pinch for the orbit camera: touchWhell is how many screen
// pixels the fingers moved apart (negative when they closed). On a desktop the mouse wheel
// zooms the same way whenever no pinch is going on.
class PinchZoom : public Behaviour {
public:
  // Screen pixels of pinch that one wheel step stands for (away from the player zooms in).
  static constexpr float kPixelsPerWheelStep = 40.0f;

  float touchWhell = 0.0f;

  void Update() override;
};

} // namespace citybus
