#pragma once

#include "presentation/LightBakeInput.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// The tallest box over each square cell of the ground: a cheap stand-in for the city's shape
// when asking how much sky a point sees and whether a lamp reaches it.
class HeightGrid {
public:
  // Covers the boxes and `area` (min x, min z, max x, max z), with a margin round them.
  HeightGrid(const std::vector<BakeBox>& boxes, glm::vec4 area, float cellSize = 1.0f);

  // Ground height (0 where nothing stands) at a point.
  float HeightAt(float x, float z) const;
  // The share of the sky, weighted by how squarely it faces `normal`, that no box hides:
  // 1 in the open, lower in a narrow street or at a wall's foot.
  float SkyVisibility(const glm::vec3& point, const glm::vec3& normal) const;
  // Whether a box stands in the way from `from` to `to`.
  bool Blocked(const glm::vec3& from, const glm::vec3& to) const;

  float CellSize() const { return cell_; }

private:
  // The steepest rise to a box top seen from the point along a horizontal direction.
  float HorizonSlope(const glm::vec3& point, glm::vec2 direction) const;

  float cell_;
  glm::vec2 origin_{0.0f};
  int width_ = 0;
  int depth_ = 0;
  std::vector<float> heights_;
};

} // namespace citybus
