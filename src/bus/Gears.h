#pragma once

namespace citybus {

// One gear of a bus: engaged above `speed` (km/h), driving each rear wheel with `gearTorque`
// (N·m) while engaged.
struct Gears {
  int gearNo = 0;
  int speed = 0;
  int gearTorque = 0;
};

} // namespace citybus
