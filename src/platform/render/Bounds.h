#pragma once

#include <glm/glm.hpp>
#include <limits>

namespace citybus {

// An axis-aligned box; an empty one has min above max until a point is added.
struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  bool Empty() const { return min.x > max.x; }
  glm::vec3 Centre() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return Empty() ? glm::vec3(0.0f) : max - min; }
  void Add(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  void Add(const Bounds& other) {
    if (!other.Empty()) {
      Add(other.min);
      Add(other.max);
    }
  }
  // The box around this one moved by matrix (rotation and scale enlarge it).
  Bounds Transformed(const glm::mat4& matrix) const {
    if (Empty()) {
      return *this;
    }
    const glm::vec3 centre = glm::vec3(matrix * glm::vec4(Centre(), 1.0f));
    const glm::vec3 half = (max - min) * 0.5f;
    glm::vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
      extent += glm::abs(glm::vec3(matrix[axis])) * half[axis];
    }
    return Bounds{centre - extent, centre + extent};
  }
};

} // namespace citybus
