/*
 * Checks each point against the cars and returns the indices of those left open.
 */
#include "traffic/TrafficPointsInUse.h"

#include <algorithm>

namespace citybus {

std::vector<int> TrafficPointsInUse::Open(const std::vector<glm::vec3>& points,
                                          const std::vector<glm::vec3>& cars, float reach) {
  std::vector<int> open;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool taken = std::any_of(cars.begin(), cars.end(), [&](const glm::vec3& car) {
      // Strictly nearer: with a reach of 20, a car 20 m away leaves the point open.
      return glm::distance(car, points[i]) < reach;
    });
    if (!taken) {
      open.push_back(static_cast<int>(i));
    }
  }
  return open;
}

} // namespace citybus
