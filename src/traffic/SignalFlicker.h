#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class SemaphoreSimulatorMY;
class TLGraphicsControlMY;

// Plays the green flicker a crossroads asks of a head, and when it is over ends the phase: a
// car lamp turns yellow and starts the yellow phase, a pedestrian lamp turns red and starts the
// all-red break. A request on a head whose green is not lit (a stale one, from a green countdown
// that ran on into the next phase) is dropped, so it cannot end a phase that is not green.
class SignalFlicker : public Behaviour {
public:
  enum class Role { CarLamp, PedestrianLamp };

  TLGraphicsControlMY* lamp = nullptr;
  SemaphoreSimulatorMY* controller = nullptr;
  Role role = Role::CarLamp;

  void Update() override;
  // One frame of the flicker, dt seconds of game time long.
  void Tick(float dt);
  bool Flickering() const { return running_; }

private:
  void Show(bool lit);
  void Stop();
  void Finish();

  bool running_ = false;
};

} // namespace citybus
