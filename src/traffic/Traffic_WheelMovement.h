#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class PhysicsWheel;

// Puts a visible wheel where its simulated wheel is, turned and spun as it is.
class Traffic_WheelMovement : public Behaviour {
public:
  PhysicsWheel* TargetCollider = nullptr;

  void Update() override;
};

} // namespace citybus
