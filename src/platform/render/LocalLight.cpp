/*
 * Reads the lamp's position and unit direction from its transform on each call, and enters or
 * removes it in the RenderWorld, leaving at the latest on destruction.
 */
#include "platform/render/LocalLight.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace citybus {

LocalLight::~LocalLight() {
  LeaveWorldNow();
}

glm::vec3 LocalLight::Position() const {
  return GetTransform().Position();
}

glm::vec3 LocalLight::Direction() const {
  return glm::normalize(GetTransform().Forward());
}

void LocalLight::Join(RenderWorld& world) {
  world.Add(*this);
}

void LocalLight::Leave(RenderWorld& world) {
  world.Remove(*this);
}

} // namespace citybus
