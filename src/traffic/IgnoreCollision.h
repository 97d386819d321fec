#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Keeps the traffic's bodies and the people on the crossings (layers 8 and 12) from pushing
// each other; the cars still see the people with their rays.
class IgnoreCollision : public Behaviour {
public:
  void Awake() override;
};

} // namespace citybus
