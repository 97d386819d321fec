#include "presentation/LightmapPacker.h"

#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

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

// A chart's texels: the box round its uvs, grown by the padding and the half texel its corners
// sit in from the edge of the room the packer gave it.
struct ChartBox {
  glm::vec2 low;
  glm::vec2 high;
};

// The charts of a packed mesh (its triangles joined by shared vertices: the packer splits the
// vertices two charts share), each as the texel box it holds on its lightmap.
std::vector<ChartBox> ChartBoxes(const Mesh& mesh, int resolution, int padding) {
  std::vector<std::size_t> parent(mesh.positions.size());
  std::iota(parent.begin(), parent.end(), 0);
  const auto find = [&parent](std::size_t i) {
    while (parent[i] != i) {
      i = parent[i] = parent[parent[i]];
    }
    return i;
  };
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    parent[find(mesh.indices[t + 1])] = find(mesh.indices[t]);
    parent[find(mesh.indices[t + 2])] = find(mesh.indices[t]);
  }
  std::map<std::size_t, ChartBox> boxes;
  const float grow = static_cast<float>(padding) + 0.5f;
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::vec2 texel = mesh.lightmapUvs[v] * static_cast<float>(resolution);
    auto [entry, made] = boxes.try_emplace(find(v), ChartBox{texel, texel});
    entry->second.low = glm::min(entry->second.low, texel);
    entry->second.high = glm::max(entry->second.high, texel);
  }
  std::vector<ChartBox> out;
  for (auto& [root, box] : boxes) {
    out.push_back({box.low - grow, box.high + grow});
  }
  return out;
}

// Every chart of every mesh on the lightmap lies inside it, and no two share a texel.
void ExpectChartsApartAndInside(const std::vector<const Mesh*>& meshes, int resolution,
                                int padding) {
  std::vector<ChartBox> all;
  for (const Mesh* mesh : meshes) {
    const std::vector<ChartBox> boxes = ChartBoxes(*mesh, resolution, padding);
    all.insert(all.end(), boxes.begin(), boxes.end());
  }
  const float size = static_cast<float>(resolution);
  constexpr float kSlack = 1e-3f;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const ChartBox& a = all[i];
    EXPECT_TRUE(a.low.x >= -kSlack && a.low.y >= -kSlack && a.high.x <= size + kSlack &&
                a.high.y <= size + kSlack)
        << "chart " << i << " leaves the lightmap: " << a.low.x << "," << a.low.y << " to "
        << a.high.x << "," << a.high.y;
    for (std::size_t j = 0; j < i; ++j) {
      const ChartBox& b = all[j];
      const bool apart = a.high.x <= b.low.x + kSlack || b.high.x <= a.low.x + kSlack ||
                         a.high.y <= b.low.y + kSlack || b.high.y <= a.low.y + kSlack;
      EXPECT_TRUE(apart) << "charts " << j << " and " << i << " overlap";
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

// Meshes of many charts of mixed sizes, long thin ones among them (kerbs, rails), at each
// padding: on every lightmap the charts of all its meshes keep apart and inside.
TEST(LightmapPackerTest, ChartsOfManyMeshesKeepApartAndInsideTheirLightmaps) {
  for (const int padding : {0, 1, 2}) {
    LightmapPacker packer(64, 1.0f, padding);
    std::vector<Mesh> meshes;
    std::vector<int> lightmaps;
    const glm::vec3 sizes[] = {{20, 3, 8}, {0.15f, 0.15f, 30}, {4, 4, 4},  {40, 0.2f, 0.3f},
                               {1, 12, 1}, {0.5f, 0.5f, 0.5f}, {9, 2, 25}, {3, 0.1f, 3}};
    for (int round = 0; round < 3; ++round) {
      for (const glm::vec3& size : sizes) {
        meshes.push_back(MeshBuilder::Box(size));
        lightmaps.push_back(packer.Add(
            meshes.back(), glm::translate(glm::mat4(1), glm::vec3(7.0f * round, 0, 3.0f))));
      }
    }
    ASSERT_GT(packer.LightmapCount(), 1) << "the case should fill more than one lightmap";
    for (int m = 0; m < packer.LightmapCount(); ++m) {
      std::vector<const Mesh*> on;
      for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (lightmaps[i] == m) {
          on.push_back(&meshes[i]);
        }
      }
      EXPECT_FALSE(on.empty()) << "lightmap " << m << " holds nothing (padding " << padding << ")";
      SCOPED_TRACE("padding " + std::to_string(padding) + ", lightmap " + std::to_string(m));
      ExpectChartsApartAndInside(on, 64, padding);
    }
  }
}

TEST(LightmapPackerTest, ALongThinChartLiesAlongItsLongerSide) {
  LightmapPacker packer(128, 1.0f);
  // A kerb running along x: its four long faces are 30 m by 0.15 m.
  Mesh kerb = MeshBuilder::Box({30, 0.15f, 0.15f});
  packer.Add(kerb, glm::mat4(1));
  int long_faces = 0;
  for (const ChartBox& box : ChartBoxes(kerb, 128, 2)) {
    const glm::vec2 span = box.high - box.low;
    if (std::max(span.x, span.y) > 20.0f) {
      ++long_faces;
      EXPECT_GT(span.x, span.y) << "a long face stands on its end";
    }
  }
  EXPECT_EQ(long_faces, 4);
}

// A small mesh that comes after one too big for the room left goes into that room.
TEST(LightmapPackerTest, ASmallMeshFillsTheRoomLeftOnAnEarlierLightmap) {
  LightmapPacker packer(32, 1.0f);
  Mesh first = MeshBuilder::Plane({20, 20});
  Mesh big = MeshBuilder::Plane({26, 26});
  Mesh small = MeshBuilder::Plane({2, 2});
  EXPECT_EQ(packer.Add(first, glm::mat4(1)), 0);
  EXPECT_EQ(packer.Add(big, glm::mat4(1)), 1);
  EXPECT_EQ(packer.Add(small, glm::mat4(1)), 0);
  EXPECT_EQ(packer.LightmapCount(), 2);
  ExpectChartsApartAndInside({&first, &small}, 32, 2);
}

TEST(LightmapPackerTest, ABadScaleIsRefused) {
  EXPECT_THROW(LightmapPacker(8, 1.0f), std::invalid_argument);
  EXPECT_THROW(LightmapPacker(64, 0.0f), std::invalid_argument);
}

} // namespace
} // namespace citybus
