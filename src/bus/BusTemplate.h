#pragma once

#include "bus/BusCatalogue.h"
#include "platform/core/Template.h"

namespace citybus {

// The object tree of a drivable bus, made from its model: body, centre of mass, four physics
// wheels with their visible wheels, the cabin steering wheel, the controller, and the named
// parts the stations, lights, cameras and traffic use.
class BusTemplate {
public:
  static constexpr float kTyreWidth = 0.34f;

  static Template Make(const BusModel& model);
  // Builds the tree under root (what copying the template runs).
  static void Build(SceneObject& root, const BusModel& model);
  // The same body, glass, wheels and lamps, to look at only: nothing of it drives, collides or
  // is simulated, so it can stand on a display.
  static void BuildShowModel(SceneObject& root, const BusModel& model);
};

} // namespace citybus
