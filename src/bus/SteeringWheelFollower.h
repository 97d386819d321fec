#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Transform;

// Turns the cabin's visible steering wheel, on its leaning column, by the turn the drive model
// gives the bus's "Steering" object, so the wheel spins in its own plane.
class SteeringWheelFollower : public Behaviour {
public:
  Transform* Steering = nullptr;

  void LateUpdate() override;
};

} // namespace citybus
