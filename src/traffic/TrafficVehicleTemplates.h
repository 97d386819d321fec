#pragma once

#include "platform/core/Template.h"

#include <cstdint>

namespace citybus {

class Scene;
class SceneObject;
class Transform;

// The traffic's vehicles as templates: a body on four physics wheels, its colliders, sensors and
// driver, tuned per kind.
class TrafficVehicleTemplates {
public:
  // A pooled car of a kind (0 hatchback, 1 saloon, 2 taxi, 3 van, 4 small lorry) in a colour,
  // driven at town or highway pace.
  static Template Car(int kind, std::uint32_t variant, bool highway = false);
  // The car templates a pool draws from: every kind in a few colours.
  static std::vector<Template> PoolCars(bool highway = false);
  // A bike standing at a spawn point, riding toward its first node.
  static SceneObject& Bike(SceneObject& parent, Transform& spawnPoint, std::uint32_t variant);
  // A fast vehicle on a node that overtakes what it meets.
  static SceneObject& Overtaker(SceneObject& parent, Transform& node, std::uint32_t variant);
};

} // namespace citybus
