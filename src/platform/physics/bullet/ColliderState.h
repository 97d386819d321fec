#pragma once

#include "platform/physics/ColliderShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace citybus {
class Collider;
class LayerMatrix;
} // namespace citybus

namespace citybus::bullet {

struct BodyState;

// The Bullet side of one registered collider. Every Bullet shape made for a collider points back
// here through its user pointer, so contacts and rays know which collider they met.
struct ColliderState {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  const LayerMatrix* layers = nullptr;
  BodyState* owner = nullptr; // the body it moves with; nullptr when static

  // What Bullet was last given, to notice what the game changed since.
  ColliderShape shape;
  bool trigger = false;
  int layer = 0;
  glm::mat4 placement{0.0f}; // world matrix when static, else relative to the body's object
  bool placed = false;
  bool reportedBadPose = false;

  // A static collider or a trigger on a body is a collision object of its own...
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> ownShape;
  btTransform offset = btTransform::getIdentity(); // trigger on a body: from the body frame
  // ...a solid collider on a body is a part of that body's compound shape, owned by the body.
  btCollisionShape* part = nullptr;
};

} // namespace citybus::bullet
