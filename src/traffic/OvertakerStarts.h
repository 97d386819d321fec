#pragma once

#include "world/LaneGraph.h"

#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Where the highway's overtakers start: on the road behind where the drive starts, spread back
// round the loop. They are faster than the bus, so one catches it up and passes it soon after
// the start and the others later in the drive.
class OvertakerStarts {
public:
  struct Wanted {
    float behind; // metres back along the road from the start
    int lane;     // counted from the kerb: 1 the kerb lane
  };
  static constexpr std::array<Wanted, 3> kWanted{{{110.0f, 2}, {650.0f, 1}, {1500.0f, 2}}};
  // Metres an overtaker keeps from every spawn point, so no pool car starts on top of it.
  static constexpr float kClearOfSpawns = 10.0f;

  // For each wanted start, a node: walk back from `startNode` along its lane (through the
  // predecessors of the same route, direction and lane) at least `behind` metres and on until
  // the node of the wanted lane nearest the walked one (the walked one itself when the road has
  // no such lane) is at least kClearOfSpawns from every spawn point. -1 for a start the walk
  // cannot reach (a lane that begins nearer, or no start node).
  static std::vector<int> Behind(const LaneGraph& lanes, int startNode,
                                 const std::vector<Wanted>& wanted,
                                 const std::vector<glm::vec3>& spawns);

private:
  static std::vector<std::vector<int>> Predecessors(const LaneGraph& lanes);
  static int LaneMate(const LaneGraph& lanes, int node, int lane);
};

} // namespace citybus
