/*
 * Looks up the object's physics wheel once at start, then copies that wheel's world pose onto a
 * separate model transform in every fixed step.
 */
#include "bus/WheelModelFollower.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWheel.h"

namespace citybus {

void WheelModelFollower::Start() {
  wheel_ = Object().GetComponent<PhysicsWheel>();
  if (wheel_ == nullptr) {
    Log::For("bus")->error("{}: no physics wheel on this object for its wheel model",
                           Object().Path());
  }
}

void WheelModelFollower::FixedUpdate() {
  // A missing wheel was logged in Start, so here the model just stays put.
  if (wheel_ == nullptr || WheelTransform == nullptr || wheel_->IsDead()) {
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  wheel_->GetWorldPose(position, rotation);
  WheelTransform->SetPosition(position);
  WheelTransform->SetRotation(rotation);
}

} // namespace citybus
