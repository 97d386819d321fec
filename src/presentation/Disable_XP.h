#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Hides its own object when an animation's end event calls Disable.
class Disable_XP : public Behaviour {
public:
  void Disable();
};

} // namespace citybus
