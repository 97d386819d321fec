#pragma once

#include "platform/render/Bounds.h"

#include <array>
#include <glm/glm.hpp>

namespace citybus {

// The six planes of a view-projection's clip volume (GL's -w..w depth), facing inwards.
struct Frustum {
  std::array<glm::vec4, 6> planes{};

  static Frustum FromMatrix(const glm::mat4& viewProjection) {
    auto row = [&](int r) {
      return glm::vec4(viewProjection[0][r], viewProjection[1][r], viewProjection[2][r],
                       viewProjection[3][r]);
    };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    return f;
  }

  // False only when the box lies wholly outside one plane. An empty box counts as inside.
  bool Intersects(const Bounds& box) const {
    if (box.Empty()) {
      return true;
    }
    for (const glm::vec4& plane : planes) {
      const glm::vec3 normal(plane);
      const glm::vec3 farthest(normal.x >= 0.0f ? box.max.x : box.min.x,
                               normal.y >= 0.0f ? box.max.y : box.min.y,
                               normal.z >= 0.0f ? box.max.z : box.min.z);
      if (glm::dot(normal, farthest) + plane.w < 0.0f) {
        return false;
      }
    }
    return true;
  }
};

} // namespace citybus
