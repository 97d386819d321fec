#include "bus/Speedometer.h"

#include "bus/BusTextures.h"
#include "bus/SimpleCarController.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

namespace citybus {

float Speedometer::ShownSpeed() const {
  return car != nullptr ? 2.0f * car->CurrentSpeed : 0.0f;
}

void Speedometer::Update() {
  // Turning about the dial's forward (towards the driver) runs clockwise as the driver sees it.
  const float angle = BusTextures::NeedleAngle(ShownSpeed(), dialMax);
  GetTransform().localRotation = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
}

} // namespace citybus
