#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace citybus {
class PhysicsWheel;
class RigidBody;
class Transform;
} // namespace citybus

namespace citybus::bullet {

// The Bullet side of one registered rigid body. The btRigidBody's frame is the centre of mass
// with the principal axes; comFrame takes the object's (unscaled) frame to it.
struct BodyState {
  RigidBody* component = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  btTransform comFrame = btTransform::getIdentity();
  glm::vec3 objectScale{1.0f};
  std::uint32_t group = 1;
  std::uint32_t mask = 0xFFFFFFFFu;
  bool inWorld = false;
  bool dirty = true;

  // What Bullet was last given.
  float mass = 1.0f;
  float seenMass = 1.0f; // the field as last read, even when it was refused
  btVector3 inertia{1, 1, 1};
  bool kinematic = false;
  Transform* marker = nullptr;

  // The local pose last written to the object, to notice the game moving it.
  glm::vec3 writtenPosition{0.0f};
  glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool written = false;

  btTransform lastFinite = btTransform::getIdentity();
  btVector3 velocityBeforeStep{0, 0, 0};
  btVector3 angularBeforeStep{0, 0, 0};
  std::vector<PhysicsWheel*> wheels;
  bool reportedNonFinite = false;
  bool reportedBadMass = false;
  bool reportedBadDrag = false;
  bool reportedBadMarker = false;
};

} // namespace citybus::bullet
