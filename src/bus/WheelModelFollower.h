#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class PhysicsWheel;
class Transform;

// Keeps an extra wheel model on the physics wheel of its own object: every physics step the
// model takes the wheel's world pose, spin and steer included.
class WheelModelFollower : public Behaviour {
public:
  Transform* WheelTransform = nullptr;

  void Start() override;
  void FixedUpdate() override;

private:
  PhysicsWheel* wheel_ = nullptr;
};

} // namespace citybus
