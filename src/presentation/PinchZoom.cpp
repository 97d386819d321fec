#include "presentation/PinchZoom.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "presentation/garageOrbit.h"

#include <glm/glm.hpp>

namespace citybus {

void PinchZoom::Update() {
  const Input* input = GetEngine().Services().input;
  if (input == nullptr) {
    touchWhell = 0.0f;
    return;
  }
  const std::vector<Touch>& touches = input->Touches();
  if (touches.size() != 2) {
    // The wheel is never a driving touch, so it zooms even while the bus is driven.
    touchWhell = input->MouseWheel() * kPixelsPerWheelStep;
    return;
  }
  if (garageOrbit::DriverControlsInUse()) {
    touchWhell = 0.0f;
    return;
  }
  const Touch& a = touches[0];
  const Touch& b = touches[1];
  const float now = glm::distance(a.position, b.position);
  const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  touchWhell = now - before;
}

} // namespace citybus
