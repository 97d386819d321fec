#pragma once

#include "world/LaneGraph.h"
#include "world/WorldPlan.h"

#include <vector>

namespace citybus {

// Spawn points along the lanes and the spawn triggers that fill them: each trigger lists the
// points 60 to 150 m ahead along the lanes in each direction of travel through it.
class SpawnLayout {
public:
  static constexpr float kNearest = 60.0f;
  static constexpr float kFarthest = 150.0f;
  // At most this many points per direction, spread over the distance band.
  static constexpr std::size_t kPointsPerList = 6;

  // The points ahead of any of `starts` (by distance along the network) in the band.
  static std::vector<int> PointsAhead(const LaneGraph& lanes,
                                      const std::vector<SpawnPointPlan>& points,
                                      const std::vector<int>& starts);
  // Every node's shortest distance along the network from any of `starts`, up to `limit`
  // (farther or unreachable: a negative value).
  static std::vector<float> DistancesFrom(const LaneGraph& lanes, const std::vector<int>& starts,
                                          float limit);
};

} // namespace citybus
