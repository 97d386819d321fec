#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// The dark overlay behind the first-run hints: while it shows, the menu's top bar is put away
// so the hints stand out.
class TutBlackScreen : public Behaviour {
public:
  void OnEnable() override;
};

} // namespace citybus
