/*
 * Checks the highway loop built from the data directory with seed 3: its geometry, its lane
 * network, and its spawn and tunnel placement. The tests share one plan, created on first use, and
 * sample the loop by distance along its centre line.
 */
#include "world/HighwayPlan.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace citybus {
namespace {

const HighwayPlan& Highway() {
  static const auto plan = std::make_unique<HighwayPlan>(
      HighwayMap::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data"), 3u);
  return *plan;
}

TEST(HighwayPlanTest, TheLoopIsLongWithWideCurvesAndTwoLanesEachWay) {
  const HighwayMap& map = Highway().Map();
  EXPECT_GE(map.Length(), 4000.0f);
  EXPECT_GE(map.lanesEachWay, 2);
  // The loop closes on itself and runs smoothly: points 1 m apart are 1 m apart.
  for (float s = 0.0f; s < map.Length(); s += 7.3f) {
    const LoopPoint a = Highway().At(s);
    const LoopPoint b = Highway().At(s + 1.0f);
    // A straight line between two points on a curve is shorter than the road between them, but at
    // a radius of 150 m the loss over 1 m is about two millionths of a metre, far inside the
    // tolerance.
    ASSERT_NEAR(glm::length(b.position - a.position), 1.0f, 1e-3f) << s;
    ASSERT_NEAR(glm::dot(a.heading, a.outward), 0.0f, 1e-4f);
  }
  EXPECT_NEAR(glm::length(Highway().At(map.Length()).position - Highway().At(0).position), 0.0f,
              1e-2f);
}

TEST(HighwayPlanTest, ItsNetworkIsStronglyConnectedWithShortStepsAndNoSharpTurns) {
  const LaneGraph& lanes = Highway().Lanes();
  EXPECT_TRUE(lanes.DeadEnds().empty());
  EXPECT_TRUE(lanes.StronglyConnected());
  EXPECT_LE(lanes.LongestStep(), 16.0f);
  EXPECT_GE(lanes.TightestTurnRadius(), 6.0f);
  // Right-hand traffic: each carriageway drives with the centre line on its left.
  for (const LaneNode& node : lanes.Nodes()) {
    if (node.route < 0) {
      continue;
    }
    // Right of travel on the ground, so the positive dot product below puts the node to the right
    // of the centre line at the same distance along the loop.
    const glm::vec3 right{node.heading.z, 0.0f, -node.heading.x};
    const LoopPoint centre = Highway().At(node.along);
    ASSERT_GT(glm::dot(node.position - centre.position, right), 0.0f);
  }
}

TEST(HighwayPlanTest, EveryLaneKeepsARadiusOf150MetresOrMoreOnTheCurves) {
  const HighwayPlan& h = Highway();
  // A lane on the inside of a curve turns on the centre line's radius less its own offset, so the
  // lane with the largest offset sets the limit.
  const float tightest = h.Map().curveRadius - h.LaneOffset(1, 1);
  EXPECT_GE(tightest, 150.0f);
}

TEST(HighwayPlanTest, TheSpawnPoseIsOnALaneAndTriggersHavePointsBothWays) {
  EXPECT_GE(Highway().NodeAhead(Highway().Spawn()), 0);
  ASSERT_GT(Highway().SpawnTriggers().size(), 20u);
  for (const SpawnTriggerPlan& trigger : Highway().SpawnTriggers()) {
    EXPECT_FALSE(trigger.forward.empty());
    EXPECT_FALSE(trigger.backward.empty());
  }
  const auto& entries = Highway().TunnelEntries();
  EXPECT_GT(glm::length(entries[0].pose.position - entries[1].pose.position), 60.0f);
}

} // namespace
} // namespace citybus
