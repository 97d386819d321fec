#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class GamePlay;

// The keyboard and game controllers (whose buttons arrive as keys) drive through the same
// GamePlay operations as the on-screen controls: held keys for the pedals, the paddles and the
// horn, a press for every switch. Escape pauses and resumes.
class DriverKeys : public Behaviour {
public:
  void Update() override;

private:
  void Held(int key, void (GamePlay::*operation)(bool));
  void Pressed(int key, void (GamePlay::*operation)());
  void EscapePressed();
};

} // namespace citybus
