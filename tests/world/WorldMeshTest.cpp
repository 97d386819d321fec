/*
 * Builds meshes from rounded kerb corners, unwraps them for the light bake, then walks their index
 * lists three at a time to check the resulting triangles. Cross products of the corners give both
 * facing and area, so flat fans and upright bands are judged from geometry alone. Each check on
 * light space needs the unwrap to have run first.
 */
#include "world/WorldMesh.h"

#include "world/KerbCorner.h"
#include "world/LightmapAtlas.h"
#include "world/PolygonArea.h"

#include <cmath>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::PolygonArea;

// k picks the corner within the triangle and must be 0, 1 or 2, as nothing here checks the range.
glm::vec3 Corner(const Mesh& mesh, std::size_t triangle, int k) {
  return mesh.positions[mesh.indices[triangle * 3 + static_cast<std::size_t>(k)]];
}

float LightmapArea(const Mesh& mesh, std::size_t triangle) {
  const glm::vec2 a = mesh.lightmapUvs[mesh.indices[triangle * 3]];
  const glm::vec2 b = mesh.lightmapUvs[mesh.indices[triangle * 3 + 1]];
  const glm::vec2 c = mesh.lightmapUvs[mesh.indices[triangle * 3 + 2]];
  // The absolute value makes winding in the lightmap irrelevant: (0,0), (0.5,0), (0,0.5) gives
  // 0.125 either way round.
  return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
}

TEST(WorldMeshTest, AFanCoversItsOutlineFacingUpWithItsOwnPatchOfTheLightBake) {
  // A rounded corner's paving and road, their outlines running both ways round.
  const KerbCorner south(glm::vec2(-343.5f, -7.0f), {-1, -1}, 4.5f, 6.0f);
  const KerbCorner east(glm::vec2(20.0f, 7.0f), {1, -1}, 4.5f, 6.0f);
  for (const std::vector<glm::vec2>& outline :
       {south.Paving(), south.Road(), east.Paving(), east.Road()}) {
    Mesh mesh;
    WorldMesh::Fan(mesh, outline, 0.15f, {3.0f, 3.0f});
    ASSERT_FALSE(mesh.indices.empty());
    LightmapAtlas::Unwrap(mesh);
    float area = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
      const glm::vec3 a = Corner(mesh, t, 0);
      const glm::vec3 up = glm::cross(Corner(mesh, t, 1) - a, Corner(mesh, t, 2) - a);
      // Zero is allowed because a fan may hold slivers with no area; the light check below skips
      // them too.
      EXPECT_GE(up.y, 0.0f) << "triangle " << t << " faces down";
      EXPECT_NEAR(a.y, 0.15f, 1e-5f);
      area += up.y / 2.0f;
      if (up.y > 1e-4f) {
        EXPECT_GT(LightmapArea(mesh, t), 0.0f) << "triangle " << t << " has no light of its own";
      }
    }
    // With no triangle facing down, a matching sum rules out a fan that spills over a concave
    // outline.
    EXPECT_NEAR(area, PolygonArea(outline), 1e-3f * PolygonArea(outline));
  }
}

TEST(WorldMeshTest, ABandAlongTheKerbFacesTheRoadOutsideItsBend) {
  for (glm::vec2 out : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
    const KerbCorner corner({10.0f, 20.0f}, out, 4.5f, 6.0f);
    const glm::vec2 centre = corner.Kerb() + out * corner.Radius();
    Mesh mesh;
    WorldMesh::Band(mesh, corner.Arc(), 0.0f, 0.15f, {1.0f, 1.0f});
    // Two triangles join each pair of neighbouring arc points, so 9 points would need 48 indices.
    ASSERT_EQ(mesh.indices.size(), 6u * (corner.Arc().size() - 1));
    LightmapAtlas::Unwrap(mesh);
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
      const glm::vec3 a = Corner(mesh, t, 0);
      const glm::vec3 n = glm::cross(Corner(mesh, t, 1) - a, Corner(mesh, t, 2) - a);
      const glm::vec2 away = glm::vec2(a.x, a.z) - centre;
      EXPECT_GT(glm::dot(glm::vec2(n.x, n.z), away), 0.0f) << "triangle " << t;
      EXPECT_GT(LightmapArea(mesh, t), 0.0f) << "triangle " << t;
    }
    // The kerbstone's texture runs on round the bend without a jump.
    float run = 0.0f;
    for (std::size_t q = 0; q + 1 < corner.Arc().size(); ++q) {
      // Relies on four vertices per arc segment, in arc order, even after unwrapping. Taking the
      // smaller u finds the segment's start whichever way its edge runs.
      const float u0 = std::min(mesh.uvs[q * 4].x, mesh.uvs[q * 4 + 1].x);
      EXPECT_NEAR(u0, run, 1e-4f);
      run += glm::length(corner.Arc()[q + 1] - corner.Arc()[q]);
    }
  }
}

} // namespace
} // namespace citybus
