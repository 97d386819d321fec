// The depth-only casters are cut into ground cells triangle by triangle, so a pass that sees one
// corner of the world draws only the cells there, however far the world's batches spread.
#include "platform/render/DepthBatches.h"

#include "platform/render/GlFixture.h"
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace citybus {
namespace {

StaticBatch BatchOf(const std::vector<glm::vec3>& boxCentres, int layer, bool castShadows) {
  auto mesh = std::make_shared<Mesh>();
  for (const glm::vec3& centre : boxCentres) {
    mesh->Append(MeshBuilder::Box(glm::vec3(10.0f)), glm::translate(glm::mat4(1.0f), centre));
  }
  mesh->MarkChanged();
  StaticBatch batch;
  batch.mesh = mesh;
  batch.layer = layer;
  batch.castShadows = castShadows;
  batch.bounds = mesh->LocalBounds();
  return batch;
}

const DepthBatches::Group* GroupAround(const DepthBatches& depth, const glm::vec3& point) {
  for (const DepthBatches::Group& group : depth.Groups()) {
    if (glm::all(glm::greaterThanEqual(point, group.bounds.min)) &&
        glm::all(glm::lessThanEqual(point, group.bounds.max))) {
      return &group;
    }
  }
  return nullptr;
}

using DepthBatchesTest = render_test::GlFixture;

TEST_F(DepthBatchesTest, OneWideBatchIsCutIntoTheCellsItsTrianglesLieIn) {
  const float cell = DepthBatches::kCellSize;
  // One batch along a street through three cells, a second one on another layer in the first
  // cell, and one that throws no shadow.
  const std::vector<StaticBatch> batches{
      BatchOf({{0, 5, 0}, {cell, 5, 0}, {2 * cell, 5, 0}, {2 * cell, 5, 30}}, 0, true),
      BatchOf({{20, 5, 0}}, 3, true), BatchOf({{0, 5, cell}}, 0, false)};
  DepthBatches depth;
  depth.Update(batches, 1);
  ASSERT_EQ(depth.Groups().size(), 4u);
  const std::uint32_t boxIndices = 36;
  std::uint32_t drawn = 0;
  for (const DepthBatches::Group& group : depth.Groups()) {
    drawn += group.indexCount;
    // Every group lies within its own cell: no triangle of another cell stretches it.
    EXPECT_LT(group.bounds.max.x - group.bounds.min.x, cell / 2) << group.bounds.min.x;
  }
  EXPECT_EQ(drawn, 5 * boxIndices);
  const DepthBatches::Group* far = GroupAround(depth, {2 * cell, 5, 15});
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->indexCount, 2 * boxIndices);
  EXPECT_EQ(far->layer, 0);
  const auto layered = std::find_if(depth.Groups().begin(), depth.Groups().end(),
                                    [](const DepthBatches::Group& g) { return g.layer == 3; });
  ASSERT_NE(layered, depth.Groups().end()) << "another layer keeps a group of its own";
  EXPECT_EQ(layered->indexCount, boxIndices);
  EXPECT_NEAR(layered->bounds.Centre().x, 20.0f, 0.01f);
  EXPECT_EQ(GroupAround(depth, {0, 5, cell}), nullptr) << "the batch without shadows";
}

TEST_F(DepthBatchesTest, TheSameVersionKeepsTheGroupsAndANewOneRemakesThem) {
  DepthBatches depth;
  depth.Update({BatchOf({{0, 5, 0}}, 0, true)}, 7);
  ASSERT_EQ(depth.Groups().size(), 1u);
  const unsigned buffer = depth.Groups()[0].vertexBuffer;
  depth.Update({}, 7);
  ASSERT_EQ(depth.Groups().size(), 1u);
  EXPECT_EQ(depth.Groups()[0].vertexBuffer, buffer);
  depth.Update({}, 8);
  EXPECT_TRUE(depth.Groups().empty());
}

} // namespace
} // namespace citybus
