/*
 * Gives the game its handle on a simulated body: velocities are read from and written to the
 * Bullet body held in state_, and forces go straight to it. Entering a world registers the
 * component, and until that yields a state_, reads return zero or the transform's position while
 * writes are dropped rather than kept for later. The sub-step settings live in the component
 * itself, so they can be set before registration.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BodyState.h"
#include "platform/physics/bullet/Convert.h"

#include <algorithm>
#include <cmath>

namespace citybus {

using bullet::ToBt;
using bullet::ToGlm;

RigidBody::~RigidBody() {
  // A non-null world_ means the world still refers to this component, so it must be withdrawn
  // before its memory goes.
  if (world_ != nullptr) {
    world_->RemoveBody(*this);
  }
}

void RigidBody::OnEnterWorld() {
  if (PhysicsWorld* world = PhysicsWorld::Of(*this)) {
    world->AddBody(*this);
  }
}

void RigidBody::OnLeaveWorld() {
  if (world_ != nullptr) {
    world_->RemoveBody(*this);
  }
}

glm::vec3 RigidBody::Velocity() const {
  return state_ != nullptr ? ToGlm(state_->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  // Tests the flag Bullet was last given, not isKinematic, so a change to that field counts here
  // only once the world has taken it up.
  if (state_ != nullptr && !state_->kinematic) {
    state_->body->setLinearVelocity(ToBt(velocity));
  }
}

glm::vec3 RigidBody::AngularVelocity() const {
  return state_ != nullptr ? ToGlm(state_->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
  if (state_ != nullptr && !state_->kinematic) {
    state_->body->setAngularVelocity(ToBt(velocity));
  }
}

glm::vec3 RigidBody::WorldCenterOfMass() const {
  return state_ != nullptr ? ToGlm(state_->body->getCenterOfMassPosition())
                           : GetTransform().Position();
}

glm::vec3 RigidBody::PointVelocity(const glm::vec3& worldPoint) const {
  if (state_ == nullptr) {
    return glm::vec3(0.0f);
  }
  const btRigidBody& body = *state_->body;
  // The arm is a world-space offset, not rotated into the body's frame. Moving at 10 m/s along x
  // and turning at 2 rad/s about y, a point 3 m along z has 10 + 2 * 3 = 16 m/s.
  return ToGlm(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (state_ == nullptr || state_->kinematic) {
    return;
  }
  // Bullet accumulates a force until the step integrates it, but an impulse changes the velocity
  // at once: on 500 kg, 1000 N over 0.02 s adds 0.04 m/s, 1000 N·s adds 2 m/s.
  if (mode == ForceMode::Force) {
    state_->body->applyCentralForce(ToBt(force));
  } else {
    state_->body->applyCentralImpulse(ToBt(force));
  }
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  if (state_ == nullptr || state_->kinematic) {
    return;
  }
  btRigidBody& body = *state_->body;
  // Measured from the centre of mass, so a push off centre also turns the body.
  const btVector3 arm = ToBt(worldPoint) - body.getCenterOfMassPosition();
  if (mode == ForceMode::Force) {
    body.applyForce(ToBt(force), arm);
  } else {
    body.applyImpulse(ToBt(force), arm);
  }
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (state_ == nullptr || state_->kinematic) {
    return;
  }
  if (mode == ForceMode::Force) {
    state_->body->applyTorque(ToBt(torque));
  } else {
    state_->body->applyTorqueImpulse(ToBt(torque));
  }
}

void RigidBody::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  // NaN passes a plain "< 0" test, hence isfinite. A refused call leaves the step counts unchanged
  // too.
  if (!std::isfinite(speedThreshold) || speedThreshold < 0) {
    Log::For("physics")->error("{}: sub-step speed threshold must be finite and not negative; "
                               "kept {} m/s",
                               Object().Path(), substepThreshold_);
    return;
  }
  substepThreshold_ = speedThreshold;
  substepsBelow_ = std::clamp(stepsBelow, 1, 64);
  substepsAbove_ = std::clamp(stepsAbove, 1, 64);
  if (substepsBelow_ != stepsBelow || substepsAbove_ != stepsAbove) {
    Log::For("physics")->warn("{}: sub-steps {} and {} asked for; {} and {} used (1 to 64)",
                              Object().Path(), stepsBelow, stepsAbove, substepsBelow_,
                              substepsAbove_);
  }
}

int RigidBody::VehicleSubsteps(float speed) const {
  // With the defaults, 4.9 m/s gives 3 and 5.0 gives 1. The speed is compared with its sign, so a
  // negative one counts as below.
  return speed < substepThreshold_ ? substepsBelow_ : substepsAbove_;
}

} // namespace citybus
