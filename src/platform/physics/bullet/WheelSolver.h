#pragma once

#include <LinearMath/btVector3.h>
#include <vector>

class btCollisionWorld;
class btRigidBody;

namespace citybus {
class LayerMatrix;
class PhysicsWheel;
} // namespace citybus

namespace citybus::bullet {

struct BodyState;
struct ColliderState;

// Raycast wheels on a rigid body. Each wheel's ray finds the ground; the suspension is an
// implicit spring-damper in real units (N/m, N·s/m) that never pulls; each tyre is a rolling
// constraint between the wheel's spin and the ground, with the brake holding the spin, the motor
// driving it, and the ground force limited by grip times load. Being constraints, they hold a
// braked bus still and stay stable at any step length; sub-steps refine the spring.
class WheelSolver {
public:
  static constexpr int kIterations = 4;

  explicit WheelSolver(btCollisionWorld& world) : world_(world) {}

  // One step of h seconds for the body's wheels, before Bullet's step; gravity for this body is
  // applied here, sub-step by sub-step.
  void Solve(BodyState& body, const LayerMatrix& layers, const btVector3& gravity, float h);

private:
  struct Contact {
    PhysicsWheel* wheel = nullptr;
    bool grounded = false;
    btVector3 up, heading;   // suspension axis and rolling direction, world
    btVector3 centre, arm;   // wheel centre, and from the centre of mass to it
    btVector3 point, normal; // on the ground
    btVector3 forward, side; // rolling and sideways directions on the ground
    ColliderState* ground = nullptr;
    btRigidBody* groundBody = nullptr;
    btScalar travel = 0;    // compression, may pass the suspension distance when bottomed
    btScalar predicted = 0; // compression within the step's sub-steps
    btScalar inertia = 1;
    btScalar denomNormal = 0, denomForward = 0, denomSide = 0;
    btScalar softness = 0, springBias = 0;
    btScalar load = 0;
    btScalar push = 0, stop = 0, pushForward = 0, pushSide = 0, brakeHeld = 0; // accumulated
  };

  bool Usable(PhysicsWheel& wheel) const;
  void Probe(BodyState& body, PhysicsWheel& wheel, const LayerMatrix& layers, Contact& c) const;
  void Drive(Contact& c, btScalar dt) const;
  void Prime(Contact& c, btScalar dt) const;
  static btScalar SeparatingSpeed(const btRigidBody& body, const Contact& c);
  void Suspend(btRigidBody& body, Contact& c, btScalar dt) const;
  void Grip(btRigidBody& body, Contact& c, btScalar dt) const;
  void Report(btRigidBody& body, Contact& c, float h) const;
  static btVector3 GroundVelocity(const Contact& c);
  static void Push(btRigidBody& body, Contact& c, const btVector3& impulse);

  btCollisionWorld& world_;
  std::vector<Contact> contacts_;
};

} // namespace citybus::bullet
