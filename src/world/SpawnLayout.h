#pragma once

#include "world/LaneGraph.h"
#include "world/WorldPlan.h"

#include <vector>

namespace citybus {

// Spawn points along the lanes and the spawn triggers that fill them: each trigger lists the
// points 60 to 100 m ahead along the lanes in each direction of travel through it.
//
// The far edge keeps every car placed there on the road: the pool takes a car back 120 m from
// the bus, and when a trigger fires the bus's middle is up to half the longest bus (9 m) short of
// it and the trigger's middle up to a lane and a half (5.25 m) beside the lane the distance is
// measured from. A point 100 m along the lanes is at most 100 m from there in a straight line, so
// at most about 115 m from the bus: inside the recycling distance with a few metres to spare.
class SpawnLayout {
public:
  static constexpr float kNearest = 60.0f;
  static constexpr float kFarthest = 100.0f;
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
