#include "world/LaneGraph.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace citybus {
namespace {

// A square loop of four nodes, 10 m a side, driven clockwise from above.
LaneGraph Loop() {
  LaneGraph g;
  const glm::vec3 corners[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  for (const glm::vec3& c : corners) {
    LaneNode node;
    node.position = c;
    g.Add(node);
  }
  for (int i = 0; i < 4; ++i) {
    g.Link(i, (i + 1) % 4);
  }
  return g;
}

struct GraphCase {
  const char* what;
  std::vector<std::pair<int, int>> links;
  bool strong;
  std::size_t deadEnds;
};

class LaneGraphConnectivityTest : public ::testing::TestWithParam<GraphCase> {};

TEST_P(LaneGraphConnectivityTest, FindsDeadEndsAndOneWayTraps) {
  LaneGraph g;
  for (int i = 0; i < 4; ++i) {
    LaneNode node;
    node.position = {static_cast<float>(i) * 10.0f, 0.0f, 0.0f};
    g.Add(node);
  }
  for (const auto& [a, b] : GetParam().links) {
    g.Link(a, b);
  }
  EXPECT_EQ(g.StronglyConnected(), GetParam().strong);
  EXPECT_EQ(g.DeadEnds().size(), GetParam().deadEnds);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, LaneGraphConnectivityTest,
    ::testing::Values(GraphCase{"a ring", {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, true, 0},
                      GraphCase{"a chain ending nowhere", {{0, 1}, {1, 2}, {2, 3}}, false, 1},
                      // Everything leads into 2 <-> 3, nothing leads back.
                      GraphCase{
                          "a one-way trap", {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 2}}, false, 0},
                      GraphCase{"node 3 never entered", {{0, 1}, {1, 2}, {2, 0}, {3, 0}}, false, 0},
                      GraphCase{"two rings joined both ways",
                                {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {1, 2}, {3, 0}},
                                true,
                                0}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST(LaneGraphTest, StraightLinksSplitLongGapsIntoShortSteps) {
  LaneGraph g;
  LaneNode a;
  LaneNode b;
  b.position = {0, 0, 40};
  g.Add(a);
  g.Add(b);
  g.LinkStraight(0, 1, 12.5f);
  EXPECT_EQ(g.Size(), 5u); // 4 steps of 10 m
  EXPECT_FLOAT_EQ(g.LongestStep(), 10.0f);
  EXPECT_EQ(g.ReachableFrom(0)[1], true);
  EXPECT_EQ(g.ReachableFrom(1)[0], false);
}

TEST(LaneGraphTest, TurnsAreArcsTangentToBothLanesWithTheirRadius) {
  LaneGraph g;
  LaneNode in;
  in.heading = {0, 0, 1};
  LaneNode out;
  out.position = {8, 0, 8};
  out.heading = {1, 0, 0};
  g.Add(in);
  g.Add(out);
  g.LinkTurn(0, 1, 3.0f);
  ASSERT_GT(g.Size(), 4u);
  // Every node of a quarter circle of 8 m lies 8 m from its centre (8, 0, 0).
  for (std::size_t i = 2; i < g.Size(); ++i) {
    EXPECT_NEAR(glm::length(g.Node(static_cast<int>(i)).position - glm::vec3(8, 0, 0)), 8.0f,
                1e-3f);
  }
  EXPECT_NEAR(g.TightestTurnRadius(), 8.0f, 0.05f);
  EXPECT_TRUE(g.DeadEnds() == std::vector<int>{1});
}

TEST(LaneGraphTest, TheTightestTurnIsTheSmallestCircleThroughThreeNodes) {
  const LaneGraph loop = Loop();
  // Each corner's circle runs through three corners of the square: its half diagonal.
  EXPECT_NEAR(loop.TightestTurnRadius(), std::sqrt(50.0f), 1e-3f);
  EXPECT_FLOAT_EQ(loop.LongestStep(), 10.0f);
}

TEST(LaneGraphTest, NodeAheadKeepsToTheLaneAndItsDirection) {
  const LaneGraph loop = Loop();
  // Heading north up the west side from below node 0: node 0 itself is behind... node 1 ahead.
  EXPECT_EQ(loop.NodeAhead({0, 0, 2}, {0, 0, 1}, 20.0f), 1);
  EXPECT_EQ(loop.NodeAhead({0, 0, -5}, {0, 0, 1}, 20.0f), 0);
  // Off the lane by more than a metre: nothing.
  EXPECT_EQ(loop.NodeAhead({3, 0, -5}, {0, 0, 1}, 20.0f), -1);
  // Out of reach.
  EXPECT_EQ(loop.NodeAhead({0, 0, -50}, {0, 0, 1}, 20.0f), -1);
}

} // namespace
} // namespace citybus
