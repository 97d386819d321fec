/*
 * Solves a body's wheels as impulses on its velocity. Solve probes the ground once per step; then,
 * unless the body is kinematic, each sub-step adds gravity, updates spin in Drive, clears the
 * impulse sums in Prime and sweeps Suspend and Grip over the grounded wheels, and Report publishes
 * the outcome. Suspend has to come before Grip because it sets the load that limits the tyre. The
 * body's pose stays fixed throughout, so sub-steps see only new velocities and a predicted
 * compression. Contacts are rebuilt on every call, while spin lives on in the wheel.
 */
#include "platform/physics/bullet/WheelSolver.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/BodyState.h"
#include "platform/physics/bullet/BoxRayCaster.h"
#include "platform/physics/bullet/ColliderState.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/PoseMath.h"
#include "platform/physics/bullet/RayQuery.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus::bullet {
namespace {

// With dt = 0.005 s, a 0.01 m overshoot asks for 0.2 * 0.01 / 0.005 = 0.4 m/s, which recovers
// 0.002 m. From 0.05 m on, the speed cap applies.
constexpr btScalar kBumpStopRate = 0.2;  // of the overshoot removed per sub-step
constexpr btScalar kBumpStopSpeed = 2.0; // m/s at most
constexpr btScalar kTwoPi = 6.283185307179586;

bool FiniteAll(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace

// Protects the later divisions by radius and inertia, which need both radius and mass above 0.
// Infinity would pass the comparisons, hence the finite test. A negative brakeTorque is accepted
// and counts as 0 in Drive and Grip.
bool WheelSolver::Usable(PhysicsWheel& w) const {
  const SuspensionSpring& s = w.suspensionSpring;
  const bool valid =
      FiniteAll({w.radius, w.suspensionDistance, s.spring, s.damper, s.targetPosition, w.mass,
                 w.dampingRate, w.friction, w.motorTorque, w.brakeTorque, w.steerAngle}) &&
      w.radius > 0 && w.mass > 0 && w.suspensionDistance >= 0 && s.spring >= 0 && s.damper >= 0 &&
      w.dampingRate >= 0 && w.friction >= 0;
  // Solve asks on every step, so the flag keeps the message to one per wheel.
  if (!valid && !w.reportedBadSettings_) {
    w.reportedBadSettings_ = true;
    Log::For("physics")->error("{}: wheel settings must be finite, radius and mass above 0, "
                               "the rest not negative; the wheel does nothing until they are",
                               w.Object().Path());
  }
  return valid && w.enabled;
}

void WheelSolver::Probe(BodyState& b, PhysicsWheel& w, const LayerMatrix& layers,
                        Contact& c) const {
  const btRigidBody& body = *b.body;
  const Transform& bodyTransform = b.component->GetTransform();
  RigidPose mount;
  glm::vec3 unusedScale;
  // The body's object scale moves the mount point, but the resulting scale is dropped: radius and
  // suspension distance are used as world lengths.
  Decompose(glm::scale(glm::mat4(1.0f), b.objectScale) *
                RelativeMatrix(w.GetTransform(), bodyTransform),
            mount, unusedScale);
  // Bullet's world transform sits at the centre of mass, so comFrame is undone before the mount is
  // applied.
  const btTransform mountWorld =
      body.getWorldTransform() * b.comFrame.inverse() * ToBt(mount.position, mount.rotation);
  const btMatrix3x3& basis = mountWorld.getBasis();
  const btScalar steer = glm::radians(w.steerAngle);
  c.wheel = &w;
  c.up = basis * btVector3(0, 1, 0);
  c.heading = basis * btVector3(std::sin(steer), 0, std::cos(steer));
  c.inertia = btScalar(0.5) * w.mass * w.radius * w.radius;

  const btScalar r = w.radius;
  const btScalar travel = w.suspensionDistance;
  const btVector3 top = mountWorld.getOrigin();
  // Starting one radius above the mount still finds ground that has risen past it; the ray ends at
  // the bottom of the fully extended tyre.
  const btVector3 from = top + c.up * r;
  const btVector3 to = top - c.up * (travel + r);
  RayQuery ray(from, to, layers.Row(w.Object().Layer()), false, &b);
  BoxRayCaster::Cast(world_, from, to, ray);
  c.grounded = ray.hasHit();
  // The part of the ray beyond the hit is the compression. With r = 0.5 and travel = 0.3 the ray
  // is 1.3 long; a hit at fraction 0.9 leaves 0.13, and the centre sits 0.17 below the mount.
  c.travel = c.grounded ? (travel + 2 * r) * (1 - ray.m_closestHitFraction) : 0;
  c.predicted = c.travel;
  c.centre = top - c.up * (travel - std::min(c.travel, travel));
  c.arm = c.centre - body.getCenterOfMassPosition();
  c.load = c.pushForward = c.pushSide = c.brakeHeld = 0;
  if (!c.grounded) {
    c.ground = nullptr;
    c.groundBody = nullptr;
    return;
  }
  c.point = ray.HitPoint();
  c.normal = ray.HitNormal();
  c.ground = ray.HitCollider();
  c.groundBody = c.ground->owner != nullptr ? c.ground->owner->body.get() : nullptr;
  // Laying the heading on the ground plane leaves almost nothing when it points along the normal,
  // too little to normalise, hence the length check.
  c.forward = c.heading - c.normal * c.heading.dot(c.normal);
  if (c.forward.length2() < 1e-8) {
    c.forward = c.normal.cross(basis * btVector3(1, 0, 0)); // on a wall: roll along it
  }
  c.forward.normalize();
  c.side = c.normal.cross(c.forward);
  // Speed change per unit impulse at the wheel centre. Push applies its impulse at the same point;
  // if the two differed, impulses would miss their target speed.
  c.denomNormal = body.computeImpulseDenominator(c.centre, c.normal);
  c.denomForward = body.computeImpulseDenominator(c.centre, c.forward);
  c.denomSide = body.computeImpulseDenominator(c.centre, c.side);
}

btVector3 WheelSolver::GroundVelocity(const Contact& c) {
  if (c.groundBody == nullptr) {
    return btVector3(0, 0, 0);
  }
  return c.groundBody->getVelocityInLocalPoint(c.point - c.groundBody->getCenterOfMassPosition());
}

void WheelSolver::Push(btRigidBody& body, Contact& c, const btVector3& impulse) {
  body.applyImpulse(impulse, c.arm);
  if (c.groundBody != nullptr) {
    c.groundBody->applyImpulse(-impulse, c.point - c.groundBody->getCenterOfMassPosition());
  }
}

// Damping divides rather than subtracts, so it can shrink the spin but not reverse it. On the
// ground the brake is left to Grip, which weighs it against the tyre.
void WheelSolver::Drive(Contact& c, btScalar dt) const {
  PhysicsWheel& w = *c.wheel;
  btScalar omega = w.omega_ + w.motorTorque * dt / c.inertia;
  omega /= 1 + w.dampingRate * dt / c.inertia;
  if (!c.grounded) {
    // Off the ground the brake only slows the spin, down to a standstill.
    const btScalar brake = std::max(btScalar(0), btScalar(w.brakeTorque)) * dt / c.inertia;
    omega = omega > 0 ? std::max(btScalar(0), omega - brake) : std::min(btScalar(0), omega + brake);
  }
  w.omega_ = static_cast<float>(omega);
}

void WheelSolver::Prime(Contact& c, btScalar dt) const {
  const SuspensionSpring& s = c.wheel->suspensionSpring;
  // Soft-constraint factors: solved with the tyres, the spring ends up pushing exactly
  // spring * (compression - neutral) at rest, and stays stable however stiff it is.
  const btScalar stiffness = dt * (s.damper + dt * s.spring);
  // Spring 100000, damper 10000 and dt 0.01 give stiffness 110. At rest, 0.1 beyond neutral, the
  // push settles at 0.01 * 100000 * 0.1 = 100 N·s, a force of 10000 N. Softness 0 tells Suspend
  // there is neither spring nor damper.
  c.softness = stiffness > 0 ? 1 / stiffness : 0;
  c.springBias = stiffness > 0 ? dt * s.spring / stiffness : 0;
  // The sums belong to one sub-step, as their limits scale with dt.
  c.push = c.stop = c.pushForward = c.pushSide = c.brakeHeld = 0;
}

btScalar WheelSolver::SeparatingSpeed(const btRigidBody& body, const Contact& c) {
  // The ground pushes along its normal only: on flat ground the suspension of a slightly tilted
  // body never shoves it sideways.
  return (body.getVelocityInLocalPoint(c.arm) - GroundVelocity(c)).dot(c.normal);
}

void WheelSolver::Suspend(btRigidBody& body, Contact& c, btScalar dt) const {
  const PhysicsWheel& w = *c.wheel;
  const btScalar travel = w.suspensionDistance;
  const btScalar neutral = std::clamp(w.suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
  if (c.softness > 0) {
    const btScalar error = neutral - c.predicted; // negative: compressed beyond neutral
    const btScalar change =
        -(SeparatingSpeed(body, c) + c.springBias * error + c.softness * c.push) /
        (c.denomNormal + c.softness);
    // The running total is clamped, not the change, so a later sweep can take back part of an
    // earlier push. Only the difference is applied.
    const btScalar push = std::max(btScalar(0), c.push + change); // never pulls the body down
    Push(body, c, c.normal * (push - c.push));
    c.push = push;
  }
  if (c.predicted > travel) {
    // Bottomed: the stop takes whatever it must to keep the body from sinking further.
    const btScalar bias = std::min(kBumpStopSpeed, kBumpStopRate * (c.predicted - travel) / dt);
    const btScalar change = (bias - SeparatingSpeed(body, c)) / c.denomNormal;
    const btScalar stop = std::max(btScalar(0), c.stop + change);
    Push(body, c, c.normal * (stop - c.stop));
    c.stop = stop;
  }
  c.load = (c.push + c.stop) / dt;
}

void WheelSolver::Grip(btRigidBody& body, Contact& c, btScalar dt) const {
  PhysicsWheel& w = *c.wheel;
  const btScalar r = w.radius;
  btScalar omega = w.omega_;
  const btScalar brakeLimit = std::max(btScalar(0), btScalar(w.brakeTorque)) * dt;
  const btVector3 v = body.getVelocityInLocalPoint(c.arm) - GroundVelocity(c);
  const btScalar along = v.dot(c.forward);
  // A brake that can hold the wheel still makes the tyre grip the body alone (the wheel's
  // small inertia would otherwise let the body creep); one that cannot slows the spin, and the
  // tyre then works between the spin and the body.
  const btScalar lockedPush = -along / c.denomForward;
  // The brake must stop the present spin and absorb the tyre's reaction. With spin 2, inertia 5,
  // nothing held yet, lockedPush -100 and r 0.5 that is |-10 - 50| = 60, so a brakeLimit of 60 or
  // more locks the wheel.
  const bool locked =
      brakeLimit > 0 && std::abs(c.brakeHeld - omega * c.inertia + lockedPush * r) <= brakeLimit;
  btScalar forward = c.pushForward;
  if (locked) {
    forward += lockedPush;
  } else {
    if (brakeLimit > 0) {
      const btScalar held = std::clamp(c.brakeHeld - omega * c.inertia, -brakeLimit, brakeLimit);
      omega += (held - c.brakeHeld) / c.inertia;
      c.brakeHeld = held;
    }
    // Aims for a tyre surface speed equal to the ground speed. With the body at 10 and the tyre at
    // 9, the impulse points backwards, slowing the body and spinning up the wheel.
    forward -= (along - omega * r) / (c.denomForward + r * r / c.inertia);
  }
  btScalar side = c.pushSide - v.dot(c.side) / c.denomSide;
  // Both directions share one limit and shrink together: 30 and 40 combine to 50, so a limit of 25
  // leaves 15 and 20.
  const btScalar limit = w.friction * c.load * dt;
  const btScalar wanted = std::sqrt(forward * forward + side * side);
  if (wanted > limit) {
    const btScalar scale = wanted > 0 ? limit / wanted : 0;
    forward *= scale;
    side *= scale;
  }
  const btScalar dForward = forward - c.pushForward;
  const btScalar dSide = side - c.pushSide;
  c.pushForward = forward;
  c.pushSide = side;
  Push(body, c, c.forward * dForward + c.side * dSide);
  omega -= dForward * r / c.inertia;
  if (locked) {
    // The brake follows the tyre here, because its share depends on the reaction left after the
    // grip limit.
    const btScalar held = std::clamp(c.brakeHeld - omega * c.inertia, -brakeLimit, brakeLimit);
    omega += (held - c.brakeHeld) / c.inertia;
    c.brakeHeld = held;
  }
  w.omega_ = static_cast<float>(omega);
}

void WheelSolver::Report(btRigidBody& body, Contact& c, float h) const {
  PhysicsWheel& w = *c.wheel;
  // The fmod result keeps its sign, so the angle stays within one turn either way.
  w.spinAngle_ = static_cast<float>(std::fmod(w.spinAngle_ + w.omega_ * h, kTwoPi));
  w.grounded_ = c.grounded;
  w.compression_ =
      c.grounded ? static_cast<float>(std::min<btScalar>(c.travel, w.suspensionDistance)) : 0.0f;
  if (!c.grounded) {
    w.hit_ = WheelHit{};
    return;
  }
  const btVector3 v = body.getVelocityInLocalPoint(c.arm) - GroundVelocity(c);
  w.hit_.collider = c.ground->collider;
  w.hit_.point = ToGlm(c.point);
  w.hit_.normal = ToGlm(c.normal);
  w.hit_.forwardDir = ToGlm(c.forward);
  w.hit_.sidewaysDir = ToGlm(c.side);
  w.hit_.force = static_cast<float>(c.load);
  w.hit_.forwardSlip = static_cast<float>(w.omega_ * w.radius - v.dot(c.forward));
  w.hit_.sidewaysSlip = static_cast<float>(v.dot(c.side));
}

void WheelSolver::Solve(BodyState& b, const LayerMatrix& layers, const btVector3& gravity,
                        float h) {
  btRigidBody& body = *b.body;
  contacts_.clear();
  for (PhysicsWheel* wheel : b.wheels) {
    if (!Usable(*wheel)) {
      wheel->grounded_ = false;
      wheel->hit_ = WheelHit{};
      continue;
    }
    Contact& c = contacts_.emplace_back();
    Probe(b, *wheel, layers, c);
  }
  if (b.kinematic) {
    // Held or moved by the game: the wheels just roll along.
    for (Contact& c : contacts_) {
      const btVector3 v = body.getVelocityInLocalPoint(c.arm);
      c.wheel->omega_ = static_cast<float>(v.dot(c.heading) / c.wheel->radius);
      Report(body, c, h);
    }
    return;
  }
  const int substeps =
      b.component->VehicleSubsteps(static_cast<float>(body.getLinearVelocity().length()));
  const btScalar dt = btScalar(h) / substeps;
  const bool falls = b.component->useGravity;
  for (int s = 0; s < substeps; ++s) {
    // Runs even with no wheel on the ground, since this body gets its gravity here. Adding it
    // before the sweeps lets the springs answer it in the same sub-step.
    if (falls) {
      body.setLinearVelocity(body.getLinearVelocity() + gravity * dt);
    }
    for (Contact& c : contacts_) {
      Drive(c, dt);
      Prime(c, dt);
    }
    // Sweeps alternate front-to-back and back-to-front, so no wheel is always solved last and
    // the body is not nudged towards either end.
    for (int i = 0; i < kIterations; ++i) {
      for (std::size_t k = 0; k < contacts_.size(); ++k) {
        Contact& c = contacts_[i % 2 == 0 ? k : contacts_.size() - 1 - k];
        if (c.grounded) {
          Suspend(body, c, dt);
          Grip(body, c, dt);
        }
      }
    }
    for (Contact& c : contacts_) {
      // Sinking at 0.4 m/s for 0.005 s adds 0.002 m, so the next sub-step's spring pushes harder
      // without a new ray.
      c.predicted -= SeparatingSpeed(body, c) * dt; // how far the sub-step compresses it
    }
  }
  for (Contact& c : contacts_) {
    Report(body, c, h);
  }
}

} // namespace citybus::bullet
