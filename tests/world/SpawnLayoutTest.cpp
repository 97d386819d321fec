#include "world/SpawnLayout.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// A straight lane of nodes 1 m apart along +z, past the band, and a spawn point on every node.
constexpr int kLaneLength = static_cast<int>(SpawnLayout::kFarthest) + 20;

struct StraightLane {
  StraightLane() {
    for (int i = 0; i <= kLaneLength; ++i) {
      LaneNode node;
      node.position = {0.0f, 0.0f, static_cast<float>(i)};
      lanes.Add(node);
      if (i > 0) {
        lanes.Link(i - 1, i);
      }
      points.push_back({{node.position, 0.0f}, i, i + 1});
    }
  }
  LaneGraph lanes;
  std::vector<SpawnPointPlan> points;
};

TEST(SpawnLayoutTest, TheListKeepsToTheBandAlongTheLanes) {
  StraightLane lane;
  const std::vector<int> chosen = SpawnLayout::PointsAhead(lane.lanes, lane.points, {0});
  ASSERT_EQ(chosen.size(), SpawnLayout::kPointsPerList);
  // Spread from the near edge to the far edge, nearest first.
  EXPECT_NEAR(lane.points[static_cast<std::size_t>(chosen.front())].pose.position.z,
              SpawnLayout::kNearest, 0.01f);
  EXPECT_NEAR(lane.points[static_cast<std::size_t>(chosen.back())].pose.position.z,
              SpawnLayout::kFarthest, 0.01f);
  for (std::size_t k = 1; k < chosen.size(); ++k) {
    EXPECT_GT(chosen[k], chosen[k - 1]);
  }
}

TEST(SpawnLayoutTest, PointsJustOutsideTheBandAreLeftOut) {
  struct Case {
    float at;
    bool listed;
  };
  for (const Case c :
       {Case{SpawnLayout::kNearest - 0.1f, false}, Case{SpawnLayout::kNearest, true},
        Case{SpawnLayout::kFarthest, true}, Case{SpawnLayout::kFarthest + 0.1f, false}}) {
    // One step from the start to the point's node.
    LaneGraph lanes;
    lanes.Add({});
    LaneNode far;
    far.position = {0.0f, 0.0f, c.at};
    lanes.Add(far);
    lanes.Link(0, 1);
    const std::vector<SpawnPointPlan> one{{{far.position, 0.0f}, 1, 0}};
    EXPECT_EQ(SpawnLayout::PointsAhead(lanes, one, {0}).size(), c.listed ? 1u : 0u)
        << "a point " << c.at << " m ahead";
  }
}

TEST(SpawnLayoutTest, ThePointsBehindTheStartAreNotAhead) {
  StraightLane lane;
  // From the far end nothing lies ahead: the lane runs one way.
  EXPECT_TRUE(SpawnLayout::PointsAhead(lane.lanes, lane.points, {kLaneLength}).empty());
}

} // namespace
} // namespace citybus
