/*
 * These are stateless rules: each result depends only on the arguments, and only TakeForPoints
 * changes one, the caller's free list. A car between the start distance and kRecycleMargin beyond
 * it starts free, yet is kept if it is already driving.
 */
#include "traffic/TrafficPoolRules.h"

#include <algorithm>

namespace citybus {

std::vector<int> TrafficPoolRules::FirstPlacement(int cars, int points, int drawnStart) {
  std::vector<int> placed;
  if (points <= 0) {
    return placed;
  }
  // The index steps before its first use, so 4 points and a drawnStart of 3 give three cars the
  // points 0, 1 and 2. More cars than points share points.
  int index = drawnStart;
  for (int i = 0; i < cars; ++i) {
    index = (index + 1) % points;
    placed.push_back(index);
  }
  return placed;
}

bool TrafficPoolRules::StartsFree(float distance, float maximumDistanceAtStart) {
  return distance > maximumDistanceAtStart;
}

bool TrafficPoolRules::Recycles(float distance, float maximumDistanceAtStart) {
  return distance >= maximumDistanceAtStart + kRecycleMargin;
}

bool TrafficPoolRules::UsesForwardPoints(const glm::vec3& busForward,
                                         const glm::vec3& triggerForward) {
  return glm::dot(busForward, triggerForward) >= 0.0f;
}

std::vector<TrafficPoolRules::Placement>
TrafficPoolRules::TakeForPoints(std::vector<int>& available, int points, int limit) {
  std::vector<Placement> placed;
  const int used = std::min(points, limit);
  for (int p = 0; p < used; ++p) {
    if (available.empty()) {
      continue;
    }
    // Free cars {4, 7} and three points give point 0 car 4 and point 1 car 7.
    placed.push_back({p, available.front()});
    available.erase(available.begin());
  }
  return placed;
}

bool TrafficPoolRules::Consistent(const std::vector<int>& available,
                                  const std::vector<bool>& active) {
  std::vector<int> listed(active.size(), 0);
  for (int index : available) {
    if (index < 0 || index >= static_cast<int>(active.size())) {
      return false;
    }
    ++listed[static_cast<std::size_t>(index)];
  }
  for (std::size_t i = 0; i < active.size(); ++i) {
    // Counting instead of flagging makes a duplicate fail as well as an omission.
    if (listed[i] != (active[i] ? 0 : 1)) {
      return false;
    }
  }
  return true;
}

} // namespace citybus
