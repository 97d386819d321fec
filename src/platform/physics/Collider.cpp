/*
 * Registers a collider with the physics world on entering and takes it out on leaving or
 * destruction; world_ is set just while it is registered, which keeps removal from running twice.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BodyState.h"

namespace citybus {

Collider::~Collider() {
  if (world_ != nullptr) {
    world_->RemoveCollider(*this);
  }
}

RigidBody* Collider::AttachedRigidBody() const {
  const bullet::BodyState* owner = world_ != nullptr ? world_->FindOwner(*this) : nullptr;
  return owner != nullptr ? owner->component : nullptr;
}

void Collider::OnEnterWorld() {
  if (PhysicsWorld* world = PhysicsWorld::Of(*this)) {
    world->AddCollider(*this);
  }
}

void Collider::OnLeaveWorld() {
  if (world_ != nullptr) {
    world_->RemoveCollider(*this);
  }
}

} // namespace citybus
