#include "world/LightmapAtlas.h"

#include "platform/render/MeshBuilder.h"
#include "world/WorldMesh.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

struct Rect {
  glm::vec2 min;
  glm::vec2 max;
};

Rect QuadRect(const Mesh& mesh, std::uint32_t first) {
  Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
  for (std::uint32_t k = 0; k < 4; ++k) {
    r.min = glm::min(r.min, mesh.lightmapUvs[first + k]);
    r.max = glm::max(r.max, mesh.lightmapUvs[first + k]);
  }
  return r;
}

TEST(LightmapAtlasTest, QuadsGetTheirOwnChartsInTheUnitSquareAtTrueProportions) {
  Mesh mesh;
  // A building's four sides, a long road piece and a post that is not made of quads.
  WorldMesh::Box(mesh, {0, 0, 0}, {12.0f, 30.0f, 20.0f}, 0.0f, {3, 3}, WorldMesh::kSides);
  WorldMesh::Flat(mesh, {40, 0, 0}, {7.0f, 60.0f}, 0.0f, {8, 8});
  WorldMesh::Placed(mesh, MeshBuilder::Sphere(1.0f, 8, 6), glm::mat4(1.0f));
  const std::size_t quads = 5;
  LightmapAtlas::Unwrap(mesh);
  ASSERT_EQ(mesh.lightmapUvs.size(), mesh.positions.size());
  for (const glm::vec2& uv : mesh.lightmapUvs) {
    ASSERT_GE(uv.x, 0.0f);
    ASSERT_GE(uv.y, 0.0f);
    ASSERT_LE(uv.x, 1.0f);
    ASSERT_LE(uv.y, 1.0f);
  }
  std::vector<Rect> rects;
  for (std::uint32_t q = 0; q < quads; ++q) {
    rects.push_back(QuadRect(mesh, q * 4));
  }
  for (std::size_t a = 0; a < rects.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      const bool apart = rects[a].max.x <= rects[b].min.x || rects[b].max.x <= rects[a].min.x ||
                         rects[a].max.y <= rects[b].min.y || rects[b].max.y <= rects[a].min.y;
      EXPECT_TRUE(apart) << a << " overlaps " << b;
    }
  }
  // The 7 x 60 m road keeps its shape: its chart is about 60 / 7 times as tall as wide.
  const Rect road = rects[4];
  const glm::vec2 size = road.max - road.min;
  EXPECT_NEAR(std::max(size.x, size.y) / std::min(size.x, size.y), 60.0f / 7.0f, 0.01f);
  // The sphere's vertices all sit at one point outside every quad's chart.
  const glm::vec2 shared = mesh.lightmapUvs.back();
  for (std::size_t v = quads * 4; v < mesh.lightmapUvs.size(); ++v) {
    EXPECT_EQ(mesh.lightmapUvs[v], shared);
  }
  for (const Rect& r : rects) {
    EXPECT_FALSE(shared.x > r.min.x && shared.x < r.max.x && shared.y > r.min.y &&
                 shared.y < r.max.y);
  }
}

} // namespace
} // namespace citybus
