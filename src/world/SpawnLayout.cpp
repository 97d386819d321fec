#include "world/SpawnLayout.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace citybus {

std::vector<float> SpawnLayout::DistancesFrom(const LaneGraph& lanes,
                                              const std::vector<int>& starts, float limit) {
  std::vector<float> distance(lanes.Size(), -1.0f);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (int start : starts) {
    distance[static_cast<std::size_t>(start)] = 0.0f;
    open.push({0.0f, start});
  }
  while (!open.empty()) {
    const auto [d, at] = open.top();
    open.pop();
    if (d > distance[static_cast<std::size_t>(at)]) {
      continue;
    }
    for (int next : lanes.Node(at).next) {
      const float nd = d + glm::length(lanes.Node(next).position - lanes.Node(at).position);
      float& known = distance[static_cast<std::size_t>(next)];
      if (nd <= limit && (known < 0.0f || nd < known)) {
        known = nd;
        open.push({nd, next});
      }
    }
  }
  return distance;
}

std::vector<int> SpawnLayout::PointsAhead(const LaneGraph& lanes,
                                          const std::vector<SpawnPointPlan>& points,
                                          const std::vector<int>& starts) {
  const std::vector<float> distance = DistancesFrom(lanes, starts, kFarthest);
  std::vector<std::pair<float, int>> inBand;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = distance[static_cast<std::size_t>(points[i].node)];
    if (d >= kNearest && d <= kFarthest) {
      inBand.push_back({d, static_cast<int>(i)});
    }
  }
  std::sort(inBand.begin(), inBand.end());
  std::vector<int> chosen;
  if (inBand.empty()) {
    return chosen;
  }
  // Spread over the band rather than the nearest few, so cars do not appear bumper to bumper.
  const std::size_t count = std::min(kPointsPerList, inBand.size());
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t pick = count == 1 ? 0 : k * (inBand.size() - 1) / (count - 1);
    if (chosen.empty() || chosen.back() != inBand[pick].second) {
      chosen.push_back(inBand[pick].second);
    }
  }
  return chosen;
}

} // namespace citybus
