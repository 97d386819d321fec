#pragma once

#include "modes/TrafficRuleBreaks.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace citybus {

class LaneGraph;

// Where a point is on a world's lane network: on which street (the lane nodes' route) and on
// which side of it for a direction of travel, or in a junction.
class RoadLocator {
public:
  // Farther than this from every lane's centre line is off the lanes.
  static constexpr float kLaneReach = 2.2f;
  // Closer than this to a junction's own lane nodes is in the junction.
  static constexpr float kJunctionReach = 8.0f;

  struct Place {
    LaneSide side = LaneSide::Unknown;
    int street = -1; // the street of the nearest lane, -1 off the lanes or in a junction
  };

  explicit RoadLocator(std::shared_ptr<const LaneGraph> lanes);

  // travel: the direction of motion; a zero direction finds the street but no side.
  Place Locate(const glm::vec3& position, const glm::vec3& travel) const;

private:
  struct Segment {
    glm::vec2 a, b;
    glm::vec2 heading;
    int street;
  };
  std::shared_ptr<const LaneGraph> lanes_;
  std::vector<Segment> segments_;
  std::vector<glm::vec2> junctionNodes_;
};

} // namespace citybus
