#pragma once

#include "platform/core/Behaviour.h"

#include <functional>

namespace citybus {

class Label;

// Writes the level's remaining time, in whole seconds, into its label when UpdateTime is
// called (by an animation or a control). The time comes from `remaining`, which the driving
// scene points at GamePlay's level clock.
class TimeRemainingAnim : public Behaviour {
public:
  Label* TimeRemaining = nullptr;
  std::function<float()> remaining;

  void UpdateTime();
};

} // namespace citybus
