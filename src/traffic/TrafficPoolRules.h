#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// The pool's bookkeeping as plain numbers: where the first cars go, who starts free, which
// points a spawn trigger fills and when a car is too far from the bus to keep.
class TrafficPoolRules {
public:
  // Metres beyond the start distance at which a driving car goes back to the pool.
  static constexpr float kRecycleMargin = 20.0f;

  // The spawn point of each of `cars` cars, round-robin from the point after `drawnStart`.
  static std::vector<int> FirstPlacement(int cars, int points, int drawnStart);
  // A car farther than the start distance from the bus at the build starts free.
  static bool StartsFree(float distance, float maximumDistanceAtStart);
  // A driving car this far from the bus or farther is recycled.
  static bool Recycles(float distance, float maximumDistanceAtStart);
  // The bus passing a trigger along (or across) its forward axis fills the forward points.
  static bool UsesForwardPoints(const glm::vec3& busForward, const glm::vec3& triggerForward);

  struct Placement {
    int point = 0; // index in the trigger's point list
    int car = 0;   // index in the pool
  };
  // Free cars, oldest first, for the first `limit` of `points` points; the cars placed leave
  // `available`. Points past the free cars stay empty.
  static std::vector<Placement> TakeForPoints(std::vector<int>& available, int points, int limit);
  // Every free index listed once, and exactly the inactive cars listed.
  static bool Consistent(const std::vector<int>& available, const std::vector<bool>& active);
};

} // namespace citybus
