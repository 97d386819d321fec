#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace citybus {

// What the minimap shows, in the world's ground plane: x right, z forward (a point is
// (world x, world z)). Roads and the route are polylines of centre lines.
struct MinimapInput {
  std::vector<std::vector<glm::vec2>> roads;
  glm::vec2 busPosition{0.0f};
  float busHeading = 0.0f; // degrees, clockwise from +z (the bus's yaw)
  std::optional<glm::vec2> target;
  std::vector<glm::vec2> route;
};

// The map drawn: a square `size` pixels wide with the bus at its centre heading up, `range`
// metres from the centre to each edge. Everything is in the map's pixels from its lower-left
// corner, clipped to the square.
struct MinimapLayout {
  struct Segment {
    glm::vec2 a;
    glm::vec2 b;
  };

  std::vector<Segment> roads;
  std::vector<Segment> route;
  glm::vec2 bus{0.0f};
  // The target, pulled in to the map's edge when it lies beyond it.
  std::optional<glm::vec2> target;
  bool targetOnEdge = false;

  static MinimapLayout Make(const MinimapInput& input, float size, float range);
  // A world point (x, z) in map pixels (not clipped).
  static glm::vec2 ToMap(const MinimapInput& input, glm::vec2 world, float size, float range);
  // The part of a-b inside [0, size]^2, if any (Liang-Barsky).
  static std::optional<Segment> Clip(glm::vec2 a, glm::vec2 b, float size);
};

} // namespace citybus
