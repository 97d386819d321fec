#pragma once

#include "bus/BusCatalogue.h"
#include "platform/core/Template.h"

#include <glm/glm.hpp>

namespace citybus {

// The object tree of a drivable bus, made from its model: body, centre of mass, four physics
// wheels with their visible wheels, the controller, and the named parts the stations, lights,
// cameras and traffic use ("Lights/...", "HoodCam", "PickCams", "Doors", "OvertakeCollider",
// "Steering"). How it looks (shell, glass, doors, lamps, interior) is built by the Bus*Model
// classes from the model's BusLayout; the body's paint is the model's colour.
class BusTemplate {
public:
  static constexpr float kTyreWidth = 0.34f;
  // The interior camera and the station cameras draw over the follow and orbit views.
  static constexpr float kHoodCamDepth = 5.0f;
  static constexpr float kPickCamDepth = 10.0f;

  static Template Make(const BusModel& model);
  // Builds the tree under root (what copying the template runs).
  static void Build(SceneObject& root, const BusModel& model);
  // The same body, glass, doors, wheels, lamps and interior, to look at only: nothing of it
  // drives, collides, animates or is simulated, so it can stand on a display.
  static void BuildShowModel(SceneObject& root, const BusModel& model);
  // Repaints a built bus (drivable or shown): every painted part takes the colour.
  static void SetBodyColour(SceneObject& root, glm::vec3 colour);
};

} // namespace citybus
