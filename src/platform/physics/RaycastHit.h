#pragma once

#include <glm/glm.hpp>

namespace citybus {

class Collider;
class RigidBody;
class SceneObject;

// The nearest thing a ray met.
struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  RigidBody* rigidBody = nullptr; // the body the collider moves with, if any
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

} // namespace citybus
