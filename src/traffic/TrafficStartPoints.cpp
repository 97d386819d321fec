/*
 * Files each point by distance in a list of all points and, if it is clear, in a second one, then
 * sorts and trims only the list it will use.
 */
#include "traffic/TrafficStartPoints.h"

#include <algorithm>
#include <utility>

namespace citybus {

std::vector<int> TrafficStartPoints::Around(const std::vector<glm::vec3>& points,
                                            const glm::vec3& player, const glm::vec3& heading,
                                            int count) {
  glm::vec3 ahead{heading.x, 0.0f, heading.z};
  const float length = glm::length(ahead);
  // A heading without a ground direction becomes zero, so no point counts as ahead and only the
  // clearance applies.
  ahead = length > 0.0f ? ahead / length : glm::vec3(0.0f);
  std::vector<std::pair<float, int>> clear;
  std::vector<std::pair<float, int>> all;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = glm::distance(points[i], player);
    all.push_back({d, static_cast<int>(i)});
    glm::vec3 offset = points[i] - player;
    offset.y = 0.0f;
    const float along = glm::dot(offset, ahead);
    // Removing the forward part leaves the sideways offset: 30 m ahead and 1.5 m aside is in the
    // lane, 3 m aside is not.
    const bool inLaneAhead = along > 0.0f && glm::length(offset - ahead * along) < kLaneAhead;
    if (d >= kClearance && !inLaneAhead) {
      clear.push_back({d, static_cast<int>(i)});
    }
  }
  std::vector<std::pair<float, int>>& from = clear.empty() ? all : clear;
  // Equal distances are ordered by index.
  std::sort(from.begin(), from.end());
  from.resize(std::min(from.size(), static_cast<std::size_t>(std::max(count, 0))));
  std::vector<int> chosen;
  chosen.reserve(from.size());
  for (const auto& [distance, index] : from) {
    chosen.push_back(index);
  }
  return chosen;
}

} // namespace citybus
