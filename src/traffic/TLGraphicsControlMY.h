#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class SceneObject;

// The lamp unit of one traffic-light head: which of its lamps are lit. A lit lamp's object is
// shown, an unlit one hidden. A two-sided head passes every switch on to its twin, which may
// pass it on again; the walk stops at the first head already in the asked state, so two heads
// that name each other switch once each.
class TLGraphicsControlMY : public Behaviour {
public:
  SceneObject* green = nullptr;
  SceneObject* yellow = nullptr;
  SceneObject* red = nullptr;
  bool greenOn = false;
  bool yellowOn = false;
  bool redOn = false;
  bool twoSided = false;
  TLGraphicsControlMY* secondSide = nullptr;
  // A green flicker asked for: for flickerTime seconds at a period of flickerRate; flickerCurrent
  // counts the period down.
  bool flickerGreen = false;
  float flickerTime = 0.0f;
  float flickerRate = 0.0f;
  float flickerCurrent = 0.0f;

  void EnableGreen() { Switch(&TLGraphicsControlMY::greenOn, &TLGraphicsControlMY::green, true); }
  void EnableYellow() {
    Switch(&TLGraphicsControlMY::yellowOn, &TLGraphicsControlMY::yellow, true);
  }
  void EnableRed() { Switch(&TLGraphicsControlMY::redOn, &TLGraphicsControlMY::red, true); }
  void DisableGreen() { Switch(&TLGraphicsControlMY::greenOn, &TLGraphicsControlMY::green, false); }
  void DisableYellow() {
    Switch(&TLGraphicsControlMY::yellowOn, &TLGraphicsControlMY::yellow, false);
  }
  void DisableRed() { Switch(&TLGraphicsControlMY::redOn, &TLGraphicsControlMY::red, false); }

  // Only records the request; a SignalFlicker on the head plays it.
  void FlickerGreen(float time, float rate);

  // This head and the twins its switches reach, each once, this head first.
  std::vector<TLGraphicsControlMY*> Sides();

private:
  using Flag = bool TLGraphicsControlMY::*;
  using Lamp = SceneObject* TLGraphicsControlMY::*;
  void Switch(Flag flag, Lamp lamp, bool on);
};

} // namespace citybus
