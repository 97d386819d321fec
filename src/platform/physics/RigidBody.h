#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace citybus {

class PhysicsWorld;
class Transform;
namespace bullet {
struct BodyState;
}

enum class ForceMode {
  Force,   // newtons, over the step
  Impulse, // newton-seconds, at once
};

// A body moved by the physics world. Its shape is made of the colliders on its object and on the
// descendants that have no body of their own; its pose is written to the object's transform after
// every step. The fields are read at the start of every step, so the game may change them at any
// time.
class RigidBody : public Component {
public:
  RigidBody() = default;
  explicit RigidBody(float kilograms) : mass(kilograms) {}
  ~RigidBody() override;

  float mass = 1.0f;
  // Each step of h seconds the velocity is multiplied by 1 / (1 + drag * h).
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // A kinematic body holds its pose, or follows its transform when the game moves it, and is
  // pushed by nothing. Released, it moves on from rest.
  bool isKinematic = false;
  // The centre of mass sits at this transform (a descendant, such as the bus's "COM"); without
  // one it is the middle of the colliders.
  Transform* centerOfMassMarker = nullptr;

  // Metres per second of the centre of mass, in world space.
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  // Radians per second about world axes.
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);
  glm::vec3 WorldCenterOfMass() const;
  // Velocity of the body at a world point.
  glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // The wheels under this body run `stepsBelow` sub-steps per step below `speedThreshold` m/s
  // and `stepsAbove` at or above it. Counts are clamped to 1..64.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
  int VehicleSubsteps(float speed) const;

  // Registered with a physics world (in the world and a world was there to take it).
  bool Simulated() const { return state_ != nullptr; }

protected:
  void OnEnterWorld() override;
  void OnLeaveWorld() override;

private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  bullet::BodyState* state_ = nullptr;
  float substepThreshold_ = 5.0f;
  int substepsBelow_ = 3;
  int substepsAbove_ = 1;
};

} // namespace citybus
