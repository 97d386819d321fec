/*
 * Works out standing and stepping points in the zebra's own axes, then moves them into the world
 * through Local. LaneOffset picks the place along the stripes and KerbAt finds the kerb there, so
 * a rounded corner shifts both points alike.
 */
#include "people/CrossingLayout.h"

#include "world/KerbCorner.h"

#include <algorithm>

namespace citybus {

glm::vec3 CrossingLayout::Local(float x, float y, float z) const {
  return centre + rotation * glm::vec3(x, y, z);
}

float CrossingLayout::LaneOffset(int lane) const {
  const int l = std::clamp(lane, 0, kLanes - 1);
  // Spread over the stripes' middle two thirds, so nobody stands at the zebra's edge.
  const float usable = stripeLength * 2.0f / 3.0f;
  // Each lane gets the middle of its share: stripes of 3.6 leave 2.4, giving -0.9, -0.3, 0.3 and
  // 0.9.
  return -usable / 2.0f + usable * (static_cast<float>(l) + 0.5f) / kLanes;
}

float CrossingLayout::KerbAt(int side, float z) const {
  const float radius = kerbRadius[side == 0 ? 0 : 1];
  return roadWidth / 2.0f + KerbCorner::SetBack(radius, cornerAhead - z);
}

glm::vec3 CrossingLayout::WaitingSpot(int side, int lane) const {
  const float z = LaneOffset(lane);
  const float x = (side == 0 ? -1.0f : 1.0f) * (KerbAt(side, z) + kWaitBack);
  return Local(x, kPavementHeight, z);
}

glm::vec3 CrossingLayout::KerbEdge(int side, int lane) const {
  const float z = LaneOffset(lane);
  // Slightly on the road side of the kerb: a straight one on a road 7 wide gives 3.3, against 4.05
  // for waiting.
  const float x = (side == 0 ? -1.0f : 1.0f) * (KerbAt(side, z) - 0.2f);
  return Local(x, 0.0f, z);
}

glm::vec3 CrossingLayout::Across(int side) const {
  return rotation * glm::vec3(side == 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
}

} // namespace citybus
