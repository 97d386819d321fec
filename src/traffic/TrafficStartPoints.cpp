#include "traffic/TrafficStartPoints.h"

#include <algorithm>
#include <utility>

namespace citybus {

std::vector<int> TrafficStartPoints::Around(const std::vector<glm::vec3>& points,
                                            const glm::vec3& player, int count) {
  std::vector<std::pair<float, int>> clear;
  std::vector<std::pair<float, int>> all;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = glm::distance(points[i], player);
    all.push_back({d, static_cast<int>(i)});
    if (d >= kClearance) {
      clear.push_back({d, static_cast<int>(i)});
    }
  }
  std::vector<std::pair<float, int>>& from = clear.empty() ? all : clear;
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
