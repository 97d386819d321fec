/*
 * Ties a wheel's registration to its component's life and turns the spin, compression and contact
 * held in its fields into readings for the game.
 */
#include "platform/physics/PhysicsWheel.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BodyState.h"

namespace citybus {

PhysicsWheel::~PhysicsWheel() {
  if (world_ != nullptr) {
    world_->RemoveWheel(*this);
  }
}

void PhysicsWheel::OnEnterWorld() {
  if (PhysicsWorld* world = PhysicsWorld::Of(*this)) {
    world->AddWheel(*this);
  }
}

void PhysicsWheel::OnLeaveWorld() {
  if (world_ != nullptr) {
    world_->RemoveWheel(*this);
  }
}

float PhysicsWheel::Rpm() const {
  return omega_ * 60.0f / (2.0f * glm::pi<float>());
}

bool PhysicsWheel::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) {
    return false;
  }
  hit = hit_;
  return true;
}

void PhysicsWheel::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform& t = GetTransform();
  const glm::quat mount = t.Rotation();
  // With a suspensionDistance of 0.3 and a compression of 0.1, the centre sits 0.2 m below the
  // mount.
  position = t.Position() - mount * glm::vec3(0, 1, 0) * (suspensionDistance - compression_);
  // The product applies from right to left: spin about the axle, then steer, then the mount's own
  // rotation.
  rotation = mount * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
             glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
}

RigidBody* PhysicsWheel::AttachedRigidBody() const {
  const bullet::BodyState* owner = world_ != nullptr ? world_->FindOwner(*this) : nullptr;
  return owner != nullptr ? owner->component : nullptr;
}

} // namespace citybus
