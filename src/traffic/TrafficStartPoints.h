#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Which of a world's spawn points the pool's first cars go to: those nearest the bus, so a
// drive starts among traffic, but none on the bus itself nor in the lane ahead of it.
class TrafficStartPoints {
public:
  // Metres from the bus inside which no car is put: half the longest bus and a car's length.
  static constexpr float kClearance = 15.0f;
  // Metres either side of the bus's middle line that count as its own lane ahead.
  static constexpr float kLaneAhead = 2.0f;

  // The indices of the `count` points nearest `player` that are at least kClearance from it and
  // not in its lane ahead (along `heading`), nearest first (all such points when there are
  // fewer). When no point is clear the nearest `count` points are kept, so the pool always has
  // somewhere to start.
  static std::vector<int> Around(const std::vector<glm::vec3>& points, const glm::vec3& player,
                                 const glm::vec3& heading, int count);
};

} // namespace citybus
