/*
 * Takes the light's direction from its transform and enters or removes the light in the
 * RenderWorld, leaving at the latest on destruction.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace citybus {

DirectionalLight::~DirectionalLight() {
  LeaveWorldNow();
}

glm::vec3 DirectionalLight::Direction() const {
  return glm::normalize(GetTransform().Forward());
}

void DirectionalLight::Join(RenderWorld& world) {
  world.Add(*this);
}

void DirectionalLight::Leave(RenderWorld& world) {
  world.Remove(*this);
}

} // namespace citybus
