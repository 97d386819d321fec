#pragma once

#include <glm/glm.hpp>

namespace citybus {

enum class ShapeKind { Box };

// What a collider occupies in its object's space, before the object's scale is applied.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

  bool operator==(const ColliderShape&) const = default;
};

} // namespace citybus
