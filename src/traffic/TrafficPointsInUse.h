#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Which spawn points a re-placed car may go to: none with a traffic car on it or close by, so
// that no car is put inside another, nor just in front of one that would have to stand behind
// it while it pulls away.
class TrafficPointsInUse {
public:
  // Metres from a point within which a car makes it taken.
  static constexpr float kReach = 20.0f;

  // The indices of `points` (in their order) with none of `cars` nearer than `reach`.
  static std::vector<int> Open(const std::vector<glm::vec3>& points,
                               const std::vector<glm::vec3>& cars, float reach = kReach);
};

} // namespace citybus
