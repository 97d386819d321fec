/*
 * Finds the quads in a mesh's index list, sizes a chart in metres for each, packs the charts on
 * shelves and divides by the packing's side to get uvs from 0 to 1. Vertices outside those quads
 * all take one point of a shared chart. That chart is appended last and must stay last, so the
 * sort reorders indices and not the charts themselves.
 */
#include "world/LightmapAtlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace citybus {
namespace {

struct Chart {
  std::uint32_t first = 0; // first of its four vertices
  float width = 0.0f;
  float height = 0.0f;
  glm::vec2 at{0.0f}; // packed corner, metres
};

// The six indices of a quad as WorldMesh::Quad writes them, its corners used by nothing else.
bool IsQuad(const std::vector<std::uint32_t>& indices, const std::vector<int>& uses,
            std::size_t i) {
  if (i + 5 >= indices.size()) {
    return false;
  }
  // The diagonal's ends f and f + 2 are used twice, the other corners once. A higher count means
  // another triangle uses the vertex, which can hold only one lightmap uv.
  const std::uint32_t f = indices[i];
  return indices[i + 1] == f + 1 && indices[i + 2] == f + 2 && indices[i + 3] == f &&
         indices[i + 4] == f + 2 && indices[i + 5] == f + 3 && uses[f] == 2 && uses[f + 1] == 1 &&
         uses[f + 2] == 2 && uses[f + 3] == 1;
}

} // namespace

void LightmapAtlas::Unwrap(Mesh& mesh) {
  std::vector<int> uses(mesh.positions.size(), 0);
  for (std::uint32_t index : mesh.indices) {
    ++uses[index];
  }
  std::vector<Chart> charts;
  for (std::size_t i = 0; i < mesh.indices.size();) {
    if (IsQuad(mesh.indices, uses, i)) {
      const std::uint32_t f = mesh.indices[i];
      const glm::vec3* p = &mesh.positions[f];
      charts.push_back({f,
                        std::max(glm::length(p[1] - p[0]), 0.01f),
                        std::max(glm::length(p[3] - p[0]), 0.01f),
                        {}});
      i += 6;
    } else {
      // Moves on by a single triangle, so a quad starting at the next one is still found.
      i += 3;
    }
  }
  // One chart for everything that is not a quad.
  charts.push_back({0, 1.0f, 1.0f, {}});
  std::vector<std::size_t> order(charts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return charts[a].height > charts[b].height; });
  double area = 0.0;
  float widest = 0.0f;
  for (const Chart& c : charts) {
    area += (c.width + 2 * kMargin) * (c.height + 2 * kMargin);
    widest = std::max(widest, c.width + 2 * kMargin);
  }
  // Never narrower than the widest chart, so each fits on an empty shelf.
  const float shelfWidth = std::max(widest, static_cast<float>(std::sqrt(area) * 1.15));
  glm::vec2 cursor{0.0f};
  float shelfHeight = 0.0f;
  for (std::size_t index : order) {
    Chart& c = charts[index];
    if (cursor.x + c.width + 2 * kMargin > shelfWidth) {
      cursor = {0.0f, cursor.y + shelfHeight};
      shelfHeight = 0.0f;
    }
    c.at = cursor + glm::vec2(kMargin);
    cursor.x += c.width + 2 * kMargin;
    shelfHeight = std::max(shelfHeight, c.height + 2 * kMargin);
  }
  // One side for both axes keeps the charts' proportions. A 4 x 3 quad and the shared chart cover
  // 18 with margins, so shelves are 4.88 wide, the shared chart drops to a second shelf and the
  // side is 3.5 + 1.5 = 5.
  const float side = std::max(shelfWidth, cursor.y + shelfHeight);
  // Every vertex starts at the middle of the shared chart; the loop then overwrites those of the
  // quads.
  mesh.lightmapUvs.assign(mesh.positions.size(), (charts.back().at + 0.5f) / side);
  for (std::size_t i = 0; i + 1 < charts.size(); ++i) {
    const Chart& c = charts[i];
    const glm::vec2 corners[4] = {{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}};
    for (int k = 0; k < 4; ++k) {
      mesh.lightmapUvs[c.first + static_cast<std::uint32_t>(k)] = (c.at + corners[k]) / side;
    }
  }
}

} // namespace citybus
