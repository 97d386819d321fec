#include "people/CrossingLayout.h"

#include <algorithm>

namespace citybus {

glm::vec3 CrossingLayout::Local(float x, float y, float z) const {
  return centre + rotation * glm::vec3(x, y, z);
}

float CrossingLayout::LaneOffset(int lane) const {
  const int l = std::clamp(lane, 0, kLanes - 1);
  // Spread over the stripes' middle two thirds, so nobody stands at the zebra's edge.
  const float usable = stripeLength * 2.0f / 3.0f;
  return -usable / 2.0f + usable * (static_cast<float>(l) + 0.5f) / kLanes;
}

glm::vec3 CrossingLayout::WaitingSpot(int side, int lane) const {
  const float x = (side == 0 ? -1.0f : 1.0f) * (roadWidth / 2.0f + kWaitBack);
  return Local(x, kPavementHeight, LaneOffset(lane));
}

glm::vec3 CrossingLayout::KerbEdge(int side, int lane) const {
  const float x = (side == 0 ? -1.0f : 1.0f) * (roadWidth / 2.0f - 0.2f);
  return Local(x, 0.0f, LaneOffset(lane));
}

glm::vec3 CrossingLayout::Across(int side) const {
  return rotation * glm::vec3(side == 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
}

} // namespace citybus
