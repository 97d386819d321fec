#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Button;
class Slider;

// The pump at a fuel stop: while the bus stands at one, a FUEL control shows; holding it (or the
// F key) fills the bus's fuel bar with the pump running, and a full bar finishes the stop.
class FuelPump : public Behaviour {
public:
  static constexpr float kFillSeconds = 4.0f; // an empty bar to a full one
  static constexpr float kArrivalFuel = 1.0f; // the tank reads at most this on pulling in
  SceneObject* panel = nullptr;               // the FUEL control and its gauge
  Button* fuelButton = nullptr;
  Slider* gauge = nullptr; // mirrors the fuel bar while the HUD is away

  void Update() override;
  void OnDisable() override;

private:
  bool AtPump() const;
  bool Held() const;
  void Arrive();
  void Fill(Slider& bar);
  void Pump(bool on);

  bool atPump_ = false;
  bool pumping_ = false;
};

} // namespace citybus
