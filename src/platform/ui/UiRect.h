#pragma once

#include <glm/glm.hpp>

namespace citybus {

// A rectangle on the screen in pixels from the lower-left corner.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 Centre() const { return (min + max) * 0.5f; }
  glm::vec2 Size() const { return max - min; }
  // Inclusive of the lower and left edges, exclusive of the upper and right ones, so two
  // rectangles that share an edge never both hold a point.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
  }
};

} // namespace citybus
