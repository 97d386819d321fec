#pragma once

#include "platform/core/Component.h"
#include "platform/physics/SuspensionSpring.h"
#include "platform/physics/WheelHit.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace citybus {

class Collider;
class PhysicsWorld;
class RigidBody;
namespace bullet {
class WheelSolver;
}

// A wheel of the nearest ancestor rigid body. Its object marks the top of the suspension travel
// (the wheel centre when fully compressed); the wheel hangs along that object's down axis, rolls
// along its forward axis and steers about its up axis. The fields may change at any step.
class PhysicsWheel : public Component {
public:
  PhysicsWheel() = default;
  ~PhysicsWheel() override;

  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  SuspensionSpring suspensionSpring;
  float mass = 20.0f;        // kg, for the wheel's spin inertia (a solid disc)
  float dampingRate = 0.25f; // N·m·s that slows a free spinning wheel
  float friction = 1.0f;     // tyre grip: the largest ground force per newton of load
  float motorTorque = 0.0f;  // N·m, positive drives forward
  float brakeTorque = 0.0f;  // N·m, never negative
  float steerAngle = 0.0f;   // degrees, positive turns right
  bool enabled = true;       // a disabled wheel applies no force and is not grounded

  // Revolutions per minute, positive rolling forward: rolling freely at v m/s,
  // radius * 2π * rpm * 60 / 1000 is v in km/h.
  float Rpm() const;
  float AngularSpeed() const { return omega_; } // rad/s
  bool IsGrounded() const { return grounded_; }
  // False when not grounded.
  bool GetGroundHit(WheelHit& hit) const;
  // Metres of travel in use: 0 fully extended, suspensionDistance fully compressed.
  float Compression() const { return compression_; }
  // Centre and orientation of the visible wheel, steer and spin included.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
  // The body this wheel pushes, or nullptr when there is none in the world.
  RigidBody* AttachedRigidBody() const;

protected:
  void OnEnterWorld() override;
  void OnLeaveWorld() override;

private:
  friend class PhysicsWorld;
  friend class bullet::WheelSolver;

  PhysicsWorld* world_ = nullptr;
  RigidBody* body_ = nullptr;
  float omega_ = 0.0f;
  float spinAngle_ = 0.0f; // radians
  float compression_ = 0.0f;
  bool grounded_ = false;
  bool reportedBadSettings_ = false;
  WheelHit hit_;
};

} // namespace citybus
