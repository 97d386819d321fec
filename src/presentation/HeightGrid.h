#pragma once

#include "presentation/LightBakeInput.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// What a point sees above it: the share of the sky left open, and the share hidden by the
// underside of a roof or, from under a roof, by walls in its shade (the rest is hidden by what
// stands on the ground in the open: walls and blocks, which the sky lights).
struct SkyView {
  float sky = 1.0f;
  float roof = 0.0f;
};

// A cheap stand-in for the world's shape when asking how much sky a point sees and whether a
// lamp reaches it. Over each square cell of the ground it keeps the top of what stands there,
// and the span (underside to top) of what hangs over it: a box whose underside is well above
// the ground and above what stands under it, as a tunnel's roof over its road.
class HeightGrid {
public:
  // Covers the boxes and `area` (min x, min z, max x, max z), with a margin round them.
  HeightGrid(const std::vector<BakeBox>& boxes, glm::vec4 area, float cellSize = 1.0f);

  // Ground height (0 where nothing stands) at a point: the top of what stands there.
  float HeightAt(float x, float z) const;
  // Whether a roof hangs over the point (its underside above it).
  bool Covered(const glm::vec3& point) const;
  // The share of the sky, weighted by how squarely it faces `normal`, that no box hides:
  // 1 in the open, lower in a narrow street or at a wall's foot, near 0 under a roof.
  float SkyVisibility(const glm::vec3& point, const glm::vec3& normal) const;
  SkyView View(const glm::vec3& point, const glm::vec3& normal) const;
  // Whether a box stands or hangs in the way from `from` to `to`.
  bool Blocked(const glm::vec3& from, const glm::vec3& to) const;

  float CellSize() const { return cell_; }

private:
  // A roof over a cell: its underside and top; bottom > top where none hangs.
  struct Span {
    float bottom = 1.0f;
    float top = 0.0f;
  };

  void AddStanding(const BakeBox& box);
  void AddRoofs(const std::vector<BakeBox>& roofs);
  // The cells whose centres lie inside a box's footprint, as min x, min z, max x, max z.
  glm::ivec4 CellsUnder(const BakeBox& box) const;
  const Span* RoofAt(float x, float z) const;
  // Whether a roof over the horizontal point meets heights between y0 and y1.
  bool RoofBetween(float x, float z, float y0, float y1) const;
  // Whether a ray from the point, rising at `slope` along a horizontal direction, meets a
  // roof's underside before it has gone as far as the sky is looked for.
  bool RoofHides(const glm::vec3& point, glm::vec2 direction, float slope) const;
  // Whether any roof lies within `reach` of the point.
  bool NearRoofs(const glm::vec3& point, float reach) const;
  // The steepest rise to a box top seen from the point along a horizontal direction; `fine`
  // also looks at every cell near the point.
  float HorizonSlope(const glm::vec3& point, glm::vec2 direction, bool fine) const;

  float cell_;
  glm::vec2 origin_{0.0f};
  int width_ = 0;
  int depth_ = 0;
  std::vector<float> heights_;
  // The roofs are few: they are kept over the rectangle of cells round them only.
  glm::ivec2 roofFirst_{0};
  int roofWidth_ = 0;
  int roofDepth_ = 0;
  std::vector<Span> roofs_;
  // The highest top of any roof.
  float roofTop_ = 0.0f;
};

} // namespace citybus
