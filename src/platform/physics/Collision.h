#pragma once

#include <glm/glm.hpp>

namespace citybus {

class Collider;
class RigidBody;
class SceneObject;

// A new contact, as one side sees it. Pointers are never null in a report, except rigidBody
// when the other side is static; they are valid for the duration of the call.
struct Collision {
  Collider* collider = nullptr;   // the other collider
  SceneObject* object = nullptr;  // its object: tag and layer
  RigidBody* rigidBody = nullptr; // the body the other collider moves with, if any
  glm::vec3 point{0.0f};          // where they touch, in world space
  glm::vec3 normal{0.0f};         // from the other collider towards this one
  // This side's velocity minus the other's at the contact point, just before they met.
  glm::vec3 relativeVelocity{0.0f};
};

} // namespace citybus
