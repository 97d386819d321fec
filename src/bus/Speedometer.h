#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class SimpleCarController;

// The dashboard's needle, on its own object: every frame it shows the speed the driver reads
// (twice the bus's CurrentSpeed, as the speed display does) on a dial that runs to dialMax.
class Speedometer : public Behaviour {
public:
  SimpleCarController* car = nullptr;
  int dialMax = 160;

  void Update() override;

  float ShownSpeed() const;
};

} // namespace citybus
