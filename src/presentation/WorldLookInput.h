#pragma once

#include "presentation/WeatherLook.h"

#include <cstdint>
#include <vector>

namespace citybus {

class SceneObject;

// Reads what the weather looks need from a built city or highway (its root, as BuildCity and
// BuildHighway return it): the solid boxes that hide sky and lamps, the lamps' bulbs, the lit
// windows and shop fronts, every static batch's surface kind and the facades' window grids.
// The world's seed is the one it was built with, so the lit windows line up with the drawn ones.
class WorldLookInput {
public:
  static LookInput From(const SceneObject& worldRoot, std::uint32_t seed);

  // Axis-aligned boxes round the world's solid colliders: not its ground slabs, but the roofs
  // that hang over its roads. A turned collider is cut along its length so that its boxes stay
  // close to it.
  static std::vector<BakeBox> Boxes(const SceneObject& worldRoot);
};

} // namespace citybus
