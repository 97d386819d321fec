// The world's merged geometry is drawn by the squares of ground in view: a square behind the
// camera costs nothing, and thin things far off are left out square by square.
#include "platform/render/GlFixture.h"
#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace citybus {
namespace {

using render_test::AddBox;
using render_test::AddCamera;
using render_test::Colour;

using Triangle = std::array<glm::vec3, 3>;

std::vector<Triangle> TrianglesOf(const Mesh& mesh, SubMesh range) {
  std::vector<Triangle> triangles;
  for (std::uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; i += 3) {
    triangles.push_back({mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                         mesh.positions[mesh.indices[i + 2]]});
  }
  return triangles;
}

bool Before(const Triangle& a, const Triangle& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](const glm::vec3& p, const glm::vec3& q) {
                                        return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
                                      });
}

// Four triangles, made out of order: two in the square at the origin, one east, one west.
TEST(StaticPartsTest, TrianglesAreOrderedIntoOneRunPerSquareAndNoneIsLost) {
  StaticBatch batch;
  batch.mesh = std::make_shared<Mesh>();
  Mesh& mesh = *batch.mesh;
  const float s = StaticBatcher::kPartSize;
  for (const float x : {10.0f, s + 10.0f, 30.0f, -s + 10.0f}) {
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(),
                          {{x, 0.0f, 5.0f}, {x + 2.0f, 0.0f, 5.0f}, {x, 0.0f, 7.0f}});
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
  }
  mesh.MarkChanged();
  const std::vector<Triangle> before = TrianglesOf(mesh, {0, 12});

  StaticBatcher::CutIntoParts(batch);

  ASSERT_EQ(batch.parts.size(), 3u);
  std::vector<Triangle> after;
  std::uint32_t next = 0;
  for (const StaticBatch::Part& part : batch.parts) {
    EXPECT_EQ(part.range.firstIndex, next) << "runs follow one another";
    next += part.range.indexCount;
    const std::vector<Triangle> run = TrianglesOf(mesh, part.range);
    const float square = std::floor(run.front()[0].x / s);
    for (const Triangle& t : run) {
      EXPECT_EQ(std::floor((t[0].x + t[1].x + t[2].x) / 3.0f / s), square);
      for (const glm::vec3& corner : t) {
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(corner, part.bounds.min)) &&
                    glm::all(glm::lessThanEqual(corner, part.bounds.max)));
      }
    }
    after.insert(after.end(), run.begin(), run.end());
  }
  EXPECT_EQ(next, 12u);
  EXPECT_EQ(batch.parts[1].range.indexCount, 6u) << "the origin's two triangles share a run";
  std::vector<Triangle> sortedBefore = before;
  std::sort(sortedBefore.begin(), sortedBefore.end(), Before);
  std::sort(after.begin(), after.end(), Before);
  EXPECT_EQ(after, sortedBefore);
}

class StaticPartsDrawTest : public render_test::GlFixture {
protected:
  static constexpr float kMiddleX = 0.5f * StaticBatcher::kPartSize;
  // Two static boxes of one material in one batch but in neighbouring squares of ground, both
  // in the middle of their squares' width.
  void TwoBoxes(glm::vec3 camera, float nearZ, float farZ, float size) {
    camera.x = kMiddleX;
    world.ambientColour = {1.0f, 1.0f, 1.0f};
    run.Start([&, camera](Scene& scene) {
      AddCamera(scene, camera, {0.0f, 0.0f, 1.0f}).farClip = 400.0f;
      material = Colour(0.9f, 0.2f, 0.2f);
      AddBox(scene, {kMiddleX, 0.0f, nearZ}, glm::vec3(size), material, true, "Near");
      AddBox(scene, {kMiddleX, 0.0f, farZ}, glm::vec3(size), material, true, "Far");
    });
  }
  std::int64_t TrianglesDrawn() {
    Frame();
    return world.LastFrameStats().triangles;
  }
  std::shared_ptr<Material> material;
};

TEST_F(StaticPartsDrawTest, TheSquareBehindTheCameraIsNotDrawn) {
  TwoBoxes({0.0f, 0.0f, 0.0f}, 10.0f, -10.0f, 1.0f);
  const Bitmap frame = Frame();
  ASSERT_EQ(world.StaticBatches().size(), 1u);
  ASSERT_EQ(world.StaticBatches().front().parts.size(), 2u);
  // The sky's one triangle, the box ahead, and the edge-smoothing pass's one if it runs.
  const int smoothing = quality.Preset().smoothEdges ? 1 : 0;
  EXPECT_EQ(world.LastFrameStats().triangles, 1 + 12 + smoothing);
  const glm::vec3 ahead = ColourAtPixel(frame, {kWidth / 2, kHeight / 2});
  EXPECT_GT(ahead.r, 0.6f);
  EXPECT_LT(ahead.g, 0.4f);
}

struct PieceCase {
  const char* name;
  float pieceSize;
  int level;
  bool glows;
  bool farDrawn;
};
void PrintTo(const PieceCase& c, std::ostream* out) {
  *out << c.name;
}

class PieceSizeTest : public StaticPartsDrawTest,
                      public ::testing::WithParamInterface<PieceCase> {};

// 20 cm boxes 10 m and 110 m ahead of a 60-degree camera over 180 pixels; a piece of 1 m would
// be 16 pixels across at the near one and 1.4 at the far one.
TEST_P(PieceSizeTest, AFarSquareOfThinThingsIsLeftOutAtTheLevelsThatDropSpecks) {
  const PieceCase& c = GetParam();
  quality.SetQualityLevel(c.level);
  TwoBoxes({0.0f, 0.0f, -15.0f}, -5.0f, 95.0f, 0.2f);
  const std::int64_t whole = TrianglesDrawn();
  material->pieceSize = c.pieceSize;
  if (c.glows) {
    material->emissive = {1.0f, 0.8f, 0.3f};
  }
  EXPECT_EQ(whole - TrianglesDrawn(), c.farDrawn ? 0 : 12);
  ASSERT_EQ(world.StaticBatches().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PieceSizeTest,
    ::testing::Values(PieceCase{"NoPieceSize", 0.0f, 2, false, true},
                      PieceCase{"TinyPieces", 0.2f, 5, false, false},
                      PieceCase{"MiddlePiecesAtLowQuality", 1.0f, 2, false, false},
                      PieceCase{"MiddlePiecesAtTopQuality", 1.0f, 5, false, true},
                      PieceCase{"MiddlePiecesGlowing", 1.0f, 2, true, true},
                      PieceCase{"BigPieces", 3.0f, 2, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace citybus
