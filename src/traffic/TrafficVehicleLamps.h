#pragma once

#include "traffic/TrafficVehicleMeshes.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class SceneObject;
struct TrafficVehicleShape;

// Where a vehicle's lamps sit and how they light: every lens is always there, dark, in the
// body's fittings; the lit lenses, a shade larger so they cover the dark ones, live in the two
// switched groups, shown while lit.
class TrafficVehicleLamps {
public:
  static constexpr float kGlow = 2.2f; // emissive of a lit lens, times its colour

  enum class Group { Head, Brake, None };
  struct Lens {
    Group group;
    glm::vec3 at;   // centre
    glm::vec3 size; // of the lens block
    Swatch dark;
    Swatch lit;
  };

  static std::vector<Lens> Lenses(const TrafficVehicleShape& shape);
  // The dark lenses, into the body's fittings.
  static void AddDark(const TrafficVehicleShape& shape, Mesh& fittings);
  // The group's lit lenses as one drawn object under root, hidden; head lamps also throw light.
  static SceneObject& BuildGroup(SceneObject& root, const TrafficVehicleShape& shape, Group group);
};

} // namespace citybus
