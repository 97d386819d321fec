#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <vector>

namespace citybus::testing {

// The area of a simple polygon on the ground, its corners in order either way round.
inline float PolygonArea(const std::vector<glm::vec2>& polygon) {
  float twice = 0.0f;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const glm::vec2 a = polygon[i];
    const glm::vec2 b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2.0f;
}

} // namespace citybus::testing
