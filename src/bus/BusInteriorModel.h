#pragma once

#include "bus/BusLayout.h"
#include "bus/BusParts.h"

namespace citybus {

class SceneObject;
class Transform;

// The inside, as the driver sees it from "HoodCam": floor, walls below and above the windows,
// ceiling with its light strips, the driver's seat and dashboard with a speedometer, the
// steering wheel on its tilted column, passenger seats, wheel boxes and grab poles. Surfaces
// face into the bus, so from outside they never show through the shell.
class BusInteriorModel {
public:
  // Degrees the column leans back from upright towards the driver.
  static constexpr float kColumnLean = 32.0f;
  // A passenger seat's cushion top, above the floor (the seated people's hips rest on it).
  static constexpr float kSeatTop = 0.5f;

  struct Built {
    SceneObject* interior = nullptr;
    Transform* wheel = nullptr;  // turns about its own up axis (the column)
    Transform* needle = nullptr; // turns about its own forward axis (the dial's face)
  };

  static Built Build(SceneObject& bus, const BusLayout& layout, const BusPaints& paints,
                     int dialMax);
  // The dial's top: the shown speed (twice the bus's speed) at its top speed, rounded up to a
  // whole 20 with one more 20 to spare.
  static int DialMax(int maxSpeed);
};

} // namespace citybus
