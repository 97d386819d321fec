#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Template.h"

#include <vector>

namespace citybus {

// A simpler spawner than the pool: on its first frame, past the first pick-and-drop level, one
// car at each of its spawn points. Its cars belong to no pool; recycled, they just switch off.
class TrafficManager : public Behaviour {
public:
  std::vector<Template> TrafficVehiclePrefabs;
  std::vector<Transform*> TrafficSpawns;
  // The cars made, in spawn order.
  std::vector<SceneObject*> made;

  void Start() override;
};

} // namespace citybus
