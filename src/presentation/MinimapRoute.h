#pragma once

#include "world/LaneGraph.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// The minimap's reading of a lane network: the streets to draw, and the way along the lanes
// from the bus to the next station.
class MinimapRoute {
public:
  // How far a lane may lie from the bus or the station and still be the one it is on, metres.
  static constexpr float kLaneReach = 40.0f;
  // Points closer to the straight line through their neighbours than this are dropped from
  // the drawn streets, metres.
  static constexpr float kStraightness = 0.3f;

  // One polyline per lane run of a street and direction (its innermost lane, which is the
  // nearest to the street's middle), with straight runs merged to their two ends. Nodes inside
  // junctions belong to no street and are left out.
  static std::vector<std::vector<glm::vec2>> Streets(const LaneGraph& lanes);

  // The node the bus is driving towards: the nearest ahead on its lane, else the nearest node
  // ahead whose heading is within 90 degrees of the bus's, else the nearest such node behind,
  // else the nearest node; -1 on an empty graph.
  static int NodeNear(const LaneGraph& lanes, const glm::vec3& position, const glm::vec3& heading);

  // The node a station stands at: the nearest whose heading is within 30 degrees of the
  // station's, else the nearest node; -1 on an empty graph.
  static int StationNode(const LaneGraph& lanes, const glm::vec3& position,
                         const glm::vec3& heading);

  // The shortest way from `from` to `to` along the lanes, both ends included; empty when `to`
  // cannot be reached (or either is not a node).
  static std::vector<int> ShortestPath(const LaneGraph& lanes, int from, int to);

  // The route drawn on the map: from the bus's position along the path's nodes to the
  // station's.
  static std::vector<glm::vec2> Polyline(const LaneGraph& lanes, const std::vector<int>& path,
                                         const glm::vec3& bus, const glm::vec3& station);

  // The distance on the ground from a point to a polyline (infinite for an empty one).
  static float DistanceTo(const std::vector<glm::vec2>& line, glm::vec2 point);

private:
  static constexpr float kSameLane = 0.866f; // cos 30 degrees
  static constexpr float kAnywhere = 1.0e9f;
  // The nearest node within `reach` whose heading makes a cosine of at least `minFacing` with
  // `heading` (and, with `aheadOnly`, that lies ahead of `position`); -1 when there is none.
  static int Nearest(const LaneGraph& lanes, const glm::vec3& position, const glm::vec3& heading,
                     float minFacing, float reach, bool aheadOnly = false);
};

} // namespace citybus
