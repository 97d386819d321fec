#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ColliderShape.h"

namespace citybus {

class PhysicsWorld;
class RigidBody;
namespace bullet {
struct ColliderState;
}

// A solid or trigger volume. It moves with the rigid body of its object or of the nearest
// ancestor that has one (all such colliders make up that body's shape); without one it is static.
// Its fields may change at any time: the world picks the change up at its next step.
class Collider : public Component {
public:
  Collider() = default;
  ~Collider() override;

  // A trigger reports overlaps and pushes nothing.
  bool isTrigger = false;

  // The body this collider moves with, or nullptr while static or out of the world.
  RigidBody* AttachedRigidBody() const;
  // What the collider occupies, in its object's space.
  virtual ColliderShape Shape() const = 0;

protected:
  void OnEnterWorld() override;
  void OnLeaveWorld() override;

private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  bullet::ColliderState* state_ = nullptr;
};

} // namespace citybus
