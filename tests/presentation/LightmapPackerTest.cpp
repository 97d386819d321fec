#include "presentation/LightmapPacker.h"

#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace citybus {
namespace {

// Which way the triangle covering each texel centre faces; fails on two faces over one texel.
void ExpectNoOverlap(const Mesh& mesh, int resolution, const glm::mat4& toWorld = glm::mat4(1)) {
  std::map<std::pair<int, int>, glm::vec3> owner;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const glm::vec2 a = mesh.lightmapUvs[mesh.indices[t]] * static_cast<float>(resolution);
    const glm::vec2 b = mesh.lightmapUvs[mesh.indices[t + 1]] * static_cast<float>(resolution);
    const glm::vec2 c = mesh.lightmapUvs[mesh.indices[t + 2]] * static_cast<float>(resolution);
    const glm::vec3 n = glm::normalize(glm::mat3(toWorld) * mesh.normals[mesh.indices[t]]);
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    for (int y = 0; y < resolution; ++y) {
      for (int x = 0; x < resolution; ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        const float wb = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / area;
        const float wc = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
        if (wb < 0 || wc < 0 || wb + wc > 1) {
          continue;
        }
        auto [entry, made] = owner.try_emplace({x, y}, n);
        ASSERT_TRUE(made || glm::dot(entry->second, n) > 0.99f)
            << "texel " << x << ", " << y << " is shared by two faces";
      }
    }
  }
}

TEST(LightmapPackerTest, ABoxsFacesGetTheirOwnChartsAtTheScaleAsked) {
  LightmapPacker packer(64, 4.0f);
  Mesh box = MeshBuilder::Box({4, 2, 3});
  const std::size_t triangles = box.TriangleCount();
  EXPECT_EQ(packer.Add(box, glm::mat4(1)), 0);
  ASSERT_EQ(box.lightmapUvs.size(), box.positions.size());
  EXPECT_EQ(box.TriangleCount(), triangles);
  EXPECT_FALSE(box.Problem());
  for (const glm::vec2& uv : box.lightmapUvs) {
    EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
  }
  ExpectNoOverlap(box, 64);
  // The top face (4 m x 3 m) spans 16 x 12 texels in some order.
  for (std::size_t t = 0; t < box.indices.size(); t += 3) {
    if (box.normals[box.indices[t]].y > 0.9f) {
      glm::vec2 low(1e9f), high(-1e9f);
      for (std::size_t k = t; k < t + 3; ++k) {
        low = glm::min(low, box.lightmapUvs[box.indices[k]] * 64.0f);
        high = glm::max(high, box.lightmapUvs[box.indices[k]] * 64.0f);
      }
      const glm::vec2 span = high - low;
      EXPECT_NEAR(std::max(span.x, span.y), 16.0f, 0.01f);
      EXPECT_NEAR(std::min(span.x, span.y), 12.0f, 0.01f);
    }
  }
}

TEST(LightmapPackerTest, AMeshThatNoLongerFitsStartsANewLightmapWithAllItsCharts) {
  LightmapPacker packer(32, 1.0f);
  std::vector<int> lightmaps;
  std::vector<Mesh> meshes;
  for (int i = 0; i < 6; ++i) {
    meshes.push_back(MeshBuilder::Box({10, 10, 10}));
    lightmaps.push_back(packer.Add(meshes.back(), glm::mat4(1)));
  }
  EXPECT_EQ(lightmaps.front(), 0);
  EXPECT_GT(lightmaps.back(), 0);
  EXPECT_EQ(packer.LightmapCount(), lightmaps.back() + 1);
  for (std::size_t i = 1; i < lightmaps.size(); ++i) {
    EXPECT_GE(lightmaps[i], lightmaps[i - 1]);
  }
  for (const Mesh& mesh : meshes) {
    ExpectNoOverlap(mesh, 32);
  }
}

TEST(LightmapPackerTest, AMeshBiggerThanALightmapIsShrunkOntoOne) {
  LightmapPacker packer(32, 2.0f);
  Mesh ground = MeshBuilder::Plane({200, 120});
  const glm::mat4 moved = glm::translate(glm::mat4(1), glm::vec3(50, 0, -20));
  EXPECT_EQ(packer.Add(ground, moved), 0);
  for (const glm::vec2& uv : ground.lightmapUvs) {
    EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
  }
  const BakeSurface surface = LightmapPacker::Surface(ground, moved, 0);
  ASSERT_EQ(surface.positions.size(), ground.positions.size());
  EXPECT_EQ(surface.positions[0], glm::vec3(moved * glm::vec4(ground.positions[0], 1)));
  EXPECT_EQ(surface.lightmapUvs, ground.lightmapUvs);
}

TEST(LightmapPackerTest, ABadScaleIsRefused) {
  EXPECT_THROW(LightmapPacker(8, 1.0f), std::invalid_argument);
  EXPECT_THROW(LightmapPacker(64, 0.0f), std::invalid_argument);
}

} // namespace
} // namespace citybus
