#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Sits on an animated menu panel; the panel's animation events call these by name. A forward
// move's animation ends in CallMethod, a closing one in BackCallMethod, and the menu's
// controller then switches the panels.
class AnimationCompleted : public Behaviour {
public:
  void Awake() override;

  void CallMethod();
  void BackCallMethod();
  void DisableNoTouch();
  void PlayBlockClickSound();
  void PlayModeopenSound();
  void PlayShuffleCard();
  void StopShuffleCard();
};

} // namespace citybus
