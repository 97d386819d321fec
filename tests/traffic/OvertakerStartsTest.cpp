#include "traffic/OvertakerStarts.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace citybus {
namespace {

constexpr int kNodes = 40;
// A ring road of 40 nodes a lane, 12 m apart round lane 1; lane 2 runs 3.5 m outside it.
const float kRadius = 6.0f / std::sin(glm::pi<float>() / kNodes);

glm::vec3 RingPoint(int k, float radius) {
  const float a = glm::two_pi<float>() * static_cast<float>(k) / kNodes;
  return {std::sin(a) * radius, 0.0f, std::cos(a) * radius};
}

LaneGraph Ring() {
  LaneGraph graph;
  for (int lane = 1; lane <= 2; ++lane) {
    for (int k = 0; k < kNodes; ++k) {
      LaneNode node;
      node.position = RingPoint(k, kRadius + 3.5f * static_cast<float>(lane - 1));
      node.route = 0;
      node.direction = 1;
      node.lane = lane;
      graph.Add(node);
    }
    for (int k = 0; k < kNodes; ++k) {
      graph.Link((lane - 1) * kNodes + k, (lane - 1) * kNodes + (k + 1) % kNodes);
    }
  }
  // A lane change from lane 1 to lane 2: the walk back stays in its lane.
  graph.Link(18, kNodes + 19);
  return graph;
}

int NodeAt(int lane, int k) {
  return (lane - 1) * kNodes + k;
}

TEST(OvertakerStartsTest, StartsLieBehindTheStartAlongTheRoadInTheirLanes) {
  const LaneGraph road = Ring();
  const glm::vec3 inward = -RingPoint(15, 1.0f);
  struct Case {
    const char* what;
    OvertakerStarts::Wanted wanted;
    std::vector<glm::vec3> spawns;
    int expected;
  };
  const std::vector<Case> cases{
      {"back along its own lane", {50.0f, 1}, {}, NodeAt(1, 15)},
      {"in the next lane over", {50.0f, 2}, {}, NodeAt(2, 15)},
      {"the first node at least that far back", {45.0f, 1}, {}, NodeAt(1, 16)},
      {"round past the ring's first node", {245.0f, 1}, {}, NodeAt(1, 39)},
      {"clear of a spawn point on the spot",
       {50.0f, 1},
       {road.Node(NodeAt(1, 15)).position},
       NodeAt(1, 14)},
      {"a spawn point just out of reach is no bar",
       {50.0f, 1},
       {road.Node(NodeAt(1, 15)).position + inward * (OvertakerStarts::kClearOfSpawns + 0.01f)},
       NodeAt(1, 15)},
      {"the wanted lane's node must be clear too",
       {50.0f, 2},
       {road.Node(NodeAt(2, 15)).position},
       NodeAt(2, 14)},
      {"a lane the road lacks: its own", {50.0f, 3}, {}, NodeAt(1, 15)},
  };
  for (const Case& c : cases) {
    const std::vector<int> chosen =
        OvertakerStarts::Behind(road, NodeAt(1, 20), {c.wanted}, c.spawns);
    ASSERT_EQ(chosen.size(), 1u) << c.what;
    EXPECT_EQ(chosen[0], c.expected) << c.what;
  }
  // Several at once, each on its own.
  EXPECT_EQ(OvertakerStarts::Behind(road, NodeAt(1, 20), {{10.0f, 1}, {100.0f, 2}}, {}),
            (std::vector<int>{NodeAt(1, 19), NodeAt(2, 11)}));
}

TEST(OvertakerStartsTest, AStartTheRoadCannotReachIsLeftOpen) {
  // A straight road that begins 100 m behind the start, and a start node that is no node.
  LaneGraph road;
  for (int k = 0; k < 20; ++k) {
    LaneNode node;
    node.position = {0.0f, 0.0f, 10.0f * static_cast<float>(k)};
    node.lane = 1;
    road.Add(node);
    if (k > 0) {
      road.Link(k - 1, k);
    }
  }
  const std::vector<OvertakerStarts::Wanted> wanted{{50.0f, 1}, {150.0f, 1}};
  EXPECT_EQ(OvertakerStarts::Behind(road, 10, wanted, {}), (std::vector<int>{5, -1}));
  EXPECT_EQ(OvertakerStarts::Behind(road, -1, wanted, {}), (std::vector<int>{-1, -1}));
  EXPECT_EQ(OvertakerStarts::Behind(road, 20, wanted, {}), (std::vector<int>{-1, -1}));
  // Every node in reach of a spawn point: no start rather than one on a pool car.
  std::vector<glm::vec3> everywhere;
  for (int k = 0; k < 20; ++k) {
    everywhere.push_back({0.0f, 0.0f, 10.0f * static_cast<float>(k)});
  }
  EXPECT_EQ(OvertakerStarts::Behind(road, 10, wanted, everywhere), (std::vector<int>{-1, -1}));
}

} // namespace
} // namespace citybus
