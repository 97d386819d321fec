#pragma once

#include "platform/core/Component.h"

namespace citybus {

// On a pedestrian crossing's zone: whether cars or pedestrians may cross it now. The crossroads'
// controller writes both flags; the walkers at the kerb read PEOPLE_CAN.
class SemaphorePeopleMY : public Component {
public:
  bool carCan = false;
  bool peopleCan = false;
  int howManyInMe = 0;
  bool flicker = false;

  bool CAR_CAN() const { return carCan; }
  void CAR_CAN(bool value) { carCan = value; }
  bool PEOPLE_CAN() const { return peopleCan; }
  void PEOPLE_CAN(bool value) { peopleCan = value; }
  // Occupants are not counted: the zone's count stays 0 and cannot be written.
  int HOW_MANY() const { return howManyInMe; }
  void HOW_MANY(int /*value*/) {}
  bool FLICKER() const { return flicker; }
  void FLICKER(bool value) { flicker = value; }
};

} // namespace citybus
