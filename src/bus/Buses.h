#pragma once

#include "bus/Gears.h"

#include <vector>

namespace citybus {

// The drive record of one bus, in the order of the garage's buses.
struct Buses {
  int BusNo = 0;
  int DefaultBrakeForce = 0;         // N·m on each rear wheel while braking
  std::vector<citybus::Gears> Gears; // gear 0 first; the last one is a ceiling never engaged
  float MaxSteerAngle = 0.0f;        // degrees; the drive model keeps its own lock
  float TurnForce = 0.0f;
  float BackToNormalTurnForce = 0.0f; // how fast paddle steering returns to centre
  int UpgradedMaxSpeed = 0;           // km/h added to the top speed
};

} // namespace citybus
