#pragma once

#include "bus/BusLayout.h"
#include "bus/BusParts.h"

namespace citybus {

class SceneObject;

// The outside of a bus: the rounded painted shell on `body` (the object that carries the
// bus's collider), and below it the glass, window surrounds, livery band, wheel wells,
// bumpers, mirrors, roof unit, bellows and the glowing route display.
class BusBodyModel {
public:
  static void Build(const SceneObject& bus, SceneObject& body, const BusLayout& layout,
                    const BusPaints& paints);
  // The shell alone, in the bus's space.
  static Mesh ShellMesh(const BusLayout& layout);
};

} // namespace citybus
