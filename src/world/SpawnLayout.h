#pragma once

#include "world/LaneGraph.h"
#include "world/WorldPlan.h"

#include <vector>

namespace citybus {

// Spawn points along the lanes and the spawn triggers that fill them. On the highway a trigger
// lists the points 60 to 150 m ahead along the lanes in each direction of travel through it; in
// the city it lists the points round the bus that stay clear of its own carriageway ahead.
class SpawnLayout {
public:
  static constexpr float kNearest = 60.0f;
  static constexpr float kFarthest = 150.0f;
  // The city's band, straight-line from the trigger: the farthest point with half a bus behind
  // the trigger is still short of the pool's 120 m recycling distance, so every car placed lives.
  static constexpr float kAroundNearest = 60.0f;
  static constexpr float kAroundFarthest = 110.0f;
  // At most this many points per direction, spread over the distance band.
  static constexpr std::size_t kPointsPerList = 6;

  // The points ahead of any of `starts` (by distance along the network) in the band.
  static std::vector<int> PointsAhead(const LaneGraph& lanes,
                                      const std::vector<SpawnPointPlan>& points,
                                      const std::vector<int>& starts);
  // The points for a bus at `at` heading along `heading` on the lanes of street `route` in
  // `direction`: those in front of it, kAroundNearest to kAroundFarthest from `at` in a straight
  // line, on the oncoming lanes and the crossing streets but never on a lane of its own
  // carriageway (its street in its direction). Up to kPointsPerList, nearest first: half on the
  // oncoming lanes and half on the crossing streets where both have enough, each spread over
  // the band.
  static std::vector<int> PointsAround(const LaneGraph& lanes,
                                       const std::vector<SpawnPointPlan>& points,
                                       const glm::vec3& at, const glm::vec3& heading, int route,
                                       int direction);
  // Every node's shortest distance along the network from any of `starts`, up to `limit`
  // (farther or unreachable: a negative value).
  static std::vector<float> DistancesFrom(const LaneGraph& lanes, const std::vector<int>& starts,
                                          float limit);
};

} // namespace citybus
