/*
 * Chooses which spawn points a trigger lists, either by distance driven along the lane graph or by
 * straight-line distance round a bus. Both ways collect (distance, index) pairs inside a band,
 * sort them, thin them out with Spread and return indices into the caller's point list. No state
 * is kept between calls, and a result may hold fewer than kPointsPerList entries or none.
 */
#include "world/SpawnLayout.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace citybus {

std::vector<float> SpawnLayout::DistancesFrom(const LaneGraph& lanes,
                                              const std::vector<int>& starts, float limit) {
  // -1 also means "not reached yet" during the search, so the test further down must check for a
  // negative value before it compares lengths.
  std::vector<float> distance(lanes.Size(), -1.0f);
  using Entry = std::pair<float, int>;
  // std::greater puts the shortest distance on top, so nodes are expanded nearest first from all
  // starts at once.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (int start : starts) {
    distance[static_cast<std::size_t>(start)] = 0.0f;
    open.push({0.0f, start});
  }
  while (!open.empty()) {
    const auto [d, at] = open.top();
    open.pop();
    // A node is queued again whenever a shorter way to it turns up; its older, longer entries stay
    // in the queue and are dropped here.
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

namespace {

// At most `count` of `sorted` (distance, point), spread from its first to its last, rather than
// the nearest few, so cars do not appear bumper to bumper.
std::vector<std::pair<float, int>> Spread(const std::vector<std::pair<float, int>>& sorted,
                                          std::size_t count) {
  std::vector<std::pair<float, int>> chosen;
  count = std::min(count, sorted.size());
  for (std::size_t k = 0; k < count; ++k) {
    // Integer steps that keep both ends: 6 of 10 entries gives 0, 1, 3, 5, 7, 9. A count of 1
    // would divide by zero, so it takes the nearest.
    const std::size_t pick = count == 1 ? 0 : k * (sorted.size() - 1) / (count - 1);
    if (chosen.empty() || chosen.back() != sorted[pick]) {
      chosen.push_back(sorted[pick]);
    }
  }
  return chosen;
}

std::vector<int> Indices(const std::vector<std::pair<float, int>>& chosen) {
  std::vector<int> indices;
  for (const auto& entry : chosen) {
    indices.push_back(entry.second);
  }
  return indices;
}

} // namespace

std::vector<int> SpawnLayout::PointsAround(const LaneGraph& lanes,
                                           const std::vector<SpawnPointPlan>& points,
                                           const glm::vec3& at, const glm::vec3& heading, int route,
                                           int direction) {
  const glm::vec2 flatHeading{heading.x, heading.z};
  // The oncoming lanes and the rest (the crossing streets) share the list half and half, so
  // the many points round a junction ahead do not crowd out the cars that come towards the bus.
  std::vector<std::pair<float, int>> oncoming;
  std::vector<std::pair<float, int>> crossing;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const LaneNode& node = lanes.Node(points[i].node);
    const glm::vec2 offset{points[i].pose.position.x - at.x, points[i].pose.position.z - at.z};
    const float d = glm::length(offset);
    if (glm::dot(offset, flatHeading) <= 0.0f || d < kAroundNearest || d > kAroundFarthest) {
      continue;
    }
    // A point on the bus's own street in its own direction matches neither branch and is left out.
    if (node.route != route) {
      crossing.push_back({d, static_cast<int>(i)});
    } else if (node.direction != direction) {
      oncoming.push_back({d, static_cast<int>(i)});
    }
  }
  std::sort(oncoming.begin(), oncoming.end());
  std::sort(crossing.begin(), crossing.end());
  const std::size_t half = kPointsPerList / 2;
  // Places the crossing streets cannot fill go to the oncoming lanes: with 2 crossing and 10
  // oncoming points, spare is 4, so 4 oncoming and 2 crossing are taken.
  const std::size_t spare = kPointsPerList - std::min(kPointsPerList, crossing.size());
  const std::size_t fromOncoming = std::min(oncoming.size(), std::max(half, spare));
  std::vector<std::pair<float, int>> chosen = Spread(oncoming, fromOncoming);
  const std::vector<std::pair<float, int>> across =
      Spread(crossing, kPointsPerList - chosen.size());
  chosen.insert(chosen.end(), across.begin(), across.end());
  std::sort(chosen.begin(), chosen.end());
  return Indices(chosen);
}

std::vector<int> SpawnLayout::PointsAhead(const LaneGraph& lanes,
                                          const std::vector<SpawnPointPlan>& points,
                                          const std::vector<int>& starts) {
  const std::vector<float> distance = DistancesFrom(lanes, starts, kFarthest);
  std::vector<std::pair<float, int>> inBand;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Unreached nodes hold a negative distance and so fail the lower bound.
    const float d = distance[static_cast<std::size_t>(points[i].node)];
    if (d >= kNearest && d <= kFarthest) {
      inBand.push_back({d, static_cast<int>(i)});
    }
  }
  std::sort(inBand.begin(), inBand.end());
  return Indices(Spread(inBand, kPointsPerList));
}

} // namespace citybus
