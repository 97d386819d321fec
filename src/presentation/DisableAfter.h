#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Hides its own object 0.3 s after each time it is shown.
class DisableAfter : public Behaviour {
public:
  static constexpr float kSeconds = 0.3f;

  void OnEnable() override;
};

} // namespace citybus
