#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Label;

// Shows the average frame rate since the game started, as "58 FPS".
class FPSDisplay : public Behaviour {
public:
  int avgFrameRate = 0;
  Label* display_Text = nullptr;

  void Update() override;
};

} // namespace citybus
