/*
 * Each update overwrites this object's position and rotation with the world pose read from its
 * physics wheel.
 */
#include "traffic/Traffic_WheelMovement.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWheel.h"

namespace citybus {

void Traffic_WheelMovement::Update() {
  // With no wheel set, the object keeps its current pose.
  if (TargetCollider == nullptr) {
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  TargetCollider->GetWorldPose(position, rotation);
  GetTransform().SetPosition(position);
  GetTransform().SetRotation(rotation);
}

} // namespace citybus
