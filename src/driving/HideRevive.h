#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// On the revive panel: the player declined the revive, or the offer ran out.
class HideRevive : public Behaviour {
public:
  void HideRevivePanel();
};

} // namespace citybus
