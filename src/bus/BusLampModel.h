#pragma once

#include "bus/BusLayout.h"
#include "bus/BusParts.h"

namespace citybus {

class SceneObject;

// The lamps: housings with dark lenses that are always there, and under "Lights" the five
// switched groups ("HeadLights", "BrakeLights", "ReverseLights", "LeftLights", "RightLights").
// A group's lenses glow, and the head lamps throw light, only while the group is shown; all
// start hidden.
class BusLampModel {
public:
  static constexpr float kGlow = 2.2f; // emissive of a lit lens, times its colour

  static SceneObject& Build(SceneObject& bus, const BusLayout& layout, const BusPaints& paints);
};

} // namespace citybus
