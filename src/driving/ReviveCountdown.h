#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Button;
class Counter;

// On the revive panel: while the offer shows, "NO THANKS" stays locked and the count-down
// label ticks once a second (in game time, so a pause holds it) until it unlocks the button.
class ReviveCountdown : public Behaviour {
public:
  static constexpr float kTickSeconds = 1.0f;

  Counter* counter = nullptr;
  Button* close = nullptr;

  void OnEnable() override;
  void OnDisable() override;
};

} // namespace citybus
