#pragma once

#include "platform/core/Component.h"
#include "world/LaneGraph.h"
#include "world/WorldPlan.h"

#include <memory>
#include <string>
#include <vector>

namespace citybus {

class SceneObject;

// A street's name and speed limit as data, for the signs and the rule checks.
struct StreetInfo {
  std::string name;
  int speedLimit = 50;
  int lanesEachWay = 1;
};

// On a world's root ("City", "Highway"): what other parts of the game read from the built world
// without searching it — the pool's spawn list, the stations, the lane graph behind the nodes,
// the street limits, the light sources for the looks and the viewer's viewpoints.
class WorldInfo : public Component {
public:
  std::vector<Transform*> trafficSpawns;
  std::vector<SceneObject*> stations;
  // Node i of the graph is the Traffic_Node object nodes[i].
  std::shared_ptr<const LaneGraph> lanes;
  std::vector<Transform*> nodes;
  std::vector<StreetInfo> streets;
  WorldLights lights;
  std::vector<Viewpoint> viewpoints;
  std::size_t staticBatches = 0;
  std::size_t colliders = 0;

  const Viewpoint* FindViewpoint(const std::string& name) const {
    for (const Viewpoint& v : viewpoints) {
      if (v.name == name) {
        return &v;
      }
    }
    return nullptr;
  }
};

} // namespace citybus
