// The minimap's reading of a lane network: the streets it draws and the way it finds from the
// bus to the station.
#include "presentation/MinimapRoute.h"

#include <cmath>
#include <gtest/gtest.h>

namespace citybus {
namespace {

LaneNode Node(glm::vec3 position, glm::vec3 heading, int route = -1, int direction = 1,
              int lane = 1, float along = 0.0f) {
  LaneNode node;
  node.position = position;
  node.heading = heading;
  node.route = route;
  node.direction = direction;
  node.lane = lane;
  node.along = along;
  return node;
}

// A straight lane of `count` nodes 10 m apart along +x at height z, linked in order.
std::vector<int> Lane(LaneGraph& lanes, float x0, float z, int count, int route, int lane) {
  std::vector<int> run;
  for (int i = 0; i < count; ++i) {
    const float x = x0 + 10.0f * static_cast<float>(i);
    run.push_back(lanes.Add(Node({x, 0.0f, z}, {1, 0, 0}, route, 1, lane, x)));
    if (i > 0) {
      lanes.Link(run[static_cast<std::size_t>(i - 1)], run.back());
    }
  }
  return run;
}

TEST(MinimapRouteTest, StreetsAreTheInnerLanesWithStraightRunsMergedAndJunctionsLeftOut) {
  LaneGraph lanes;
  Lane(lanes, 0.0f, 0.0f, 11, 0, 1); // the kerb lane: not drawn
  const std::vector<int> inner = Lane(lanes, 0.0f, 3.5f, 11, 0, 2);
  const std::vector<int> next = Lane(lanes, 120.0f, 3.5f, 9, 0, 2); // past a junction
  // The junction's own node, linking the two blocks, belongs to no street.
  const int across = lanes.Add(Node({110.0f, 0.0f, 3.5f}, {1, 0, 0}));
  lanes.Link(inner.back(), across);
  lanes.Link(across, next.front());
  // A bent lane of another street keeps its corner.
  const int a = lanes.Add(Node({0, 0, 50}, {1, 0, 0}, 1, 1, 1, 0.0f));
  const int b = lanes.Add(Node({10, 0, 50}, {1, 0, 0}, 1, 1, 1, 10.0f));
  const int c = lanes.Add(Node({20, 0, 60}, {0, 0, 1}, 1, 1, 1, 20.0f));
  lanes.Link(a, b);
  lanes.Link(b, c);

  const std::vector<std::vector<glm::vec2>> streets = MinimapRoute::Streets(lanes);
  ASSERT_EQ(streets.size(), 3u);
  const std::vector<std::vector<glm::vec2>> expected = {{{0.0f, 3.5f}, {100.0f, 3.5f}},
                                                        {{120.0f, 3.5f}, {200.0f, 3.5f}},
                                                        {{0, 50}, {10, 50}, {20, 60}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(streets[i].size(), expected[i].size());
    for (std::size_t k = 0; k < expected[i].size(); ++k) {
      EXPECT_NEAR(glm::distance(streets[i][k], expected[i][k]), 0.0f, 1e-4f);
    }
  }
}

TEST(MinimapRouteTest, AnOppositeDirectionAndARingAreDrawnWhole) {
  LaneGraph lanes;
  // Four nodes round a square, linked as a ring, on a street run the other way (direction -1,
  // linked from high `along` to low).
  const glm::vec3 corners[] = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}};
  std::vector<int> ring;
  for (int i = 0; i < 4; ++i) {
    ring.push_back(
        lanes.Add(Node(corners[i], {0, 0, 1}, 0, -1, 1, 40.0f * static_cast<float>(3 - i))));
  }
  for (int i = 0; i < 4; ++i) {
    lanes.Link(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>((i + 1) % 4)]);
  }
  const auto streets = MinimapRoute::Streets(lanes);
  ASSERT_EQ(streets.size(), 1u);
  ASSERT_EQ(streets[0].size(), 5u) << "four corners and back to the first";
  EXPECT_EQ(streets[0].front(), streets[0].back());
}

TEST(MinimapRouteTest, TheShortestWayFollowsTheLinksAndAnUnreachableStationHasNone) {
  LaneGraph lanes;
  // From 0 to 3 directly through 1 (20 m) or round through 2 (about 60 m); 4 cannot be reached.
  const int n0 = lanes.Add(Node({0, 0, 0}, {1, 0, 0}));
  const int n1 = lanes.Add(Node({10, 0, 0}, {1, 0, 0}));
  const int n2 = lanes.Add(Node({10, 0, 28}, {1, 0, 0}));
  const int n3 = lanes.Add(Node({20, 0, 0}, {1, 0, 0}));
  const int n4 = lanes.Add(Node({30, 0, 0}, {1, 0, 0}));
  lanes.Link(n0, n2);
  lanes.Link(n2, n3);
  lanes.Link(n0, n1);
  lanes.Link(n1, n3);
  lanes.Link(n4, n3); // one way only: 4 leads to 3, not back

  EXPECT_EQ(MinimapRoute::ShortestPath(lanes, n0, n3), (std::vector<int>{n0, n1, n3}));
  EXPECT_EQ(MinimapRoute::ShortestPath(lanes, n0, n0), (std::vector<int>{n0}));
  EXPECT_TRUE(MinimapRoute::ShortestPath(lanes, n0, n4).empty()) << "against the one-way link";
  EXPECT_TRUE(MinimapRoute::ShortestPath(lanes, -1, n3).empty());
  EXPECT_TRUE(MinimapRoute::ShortestPath(lanes, n0, 99).empty());
  EXPECT_TRUE(MinimapRoute::ShortestPath(LaneGraph{}, 0, 0).empty());
}

TEST(MinimapRouteTest, TheBusJoinsTheLaneItDrivesAlongAndTheStationTheLaneItFaces) {
  LaneGraph lanes;
  // Two lanes 4 m apart running opposite ways, nodes 10 m apart.
  std::vector<int> east;
  std::vector<int> west;
  for (int i = 0; i < 10; ++i) {
    const float x = 10.0f * static_cast<float>(i);
    east.push_back(lanes.Add(Node({x, 0, 0}, {1, 0, 0}, 0, 1, 1, x)));
    west.push_back(lanes.Add(Node({x, 0, 4}, {-1, 0, 0}, 0, -1, 1, x)));
  }
  const struct {
    const char* what;
    glm::vec3 position;
    glm::vec3 heading;
    int bus;     // the node the bus joins
    int station; // the node a station standing there belongs to
  } cases[] = {
      {"eastbound between nodes", {33, 0, 1}, {1, 0, 0}, east[4], east[3]},
      {"westbound, nearer the eastbound lane", {47, 0, 1.5f}, {-1, 0, 0}, west[4], west[5]},
      // Facing neither lane: the bus takes the nearest lane within a right angle of its
      // heading, a station simply the nearest.
      {"turned across the road", {52, 0, 1.5f}, {-0.3f, 0, 1}, west[5], east[5]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MinimapRoute::NodeNear(lanes, c.position, c.heading), c.bus);
    EXPECT_EQ(MinimapRoute::StationNode(lanes, c.position, c.heading), c.station);
  }
  // Far from every lane the nearest node still serves, so the map always has a way.
  EXPECT_EQ(MinimapRoute::NodeNear(lanes, {500, 0, 0}, {1, 0, 0}), east[9]);
  EXPECT_EQ(MinimapRoute::NodeNear(LaneGraph{}, {0, 0, 0}, {1, 0, 0}), -1);
}

TEST(MinimapRouteTest, TheDrawnWayRunsFromTheBusToTheStation) {
  LaneGraph lanes;
  const std::vector<int> run = Lane(lanes, 0.0f, 0.0f, 6, 0, 1);
  const int up = lanes.Add(Node({50, 0, 10}, {0, 0, 1}));
  lanes.Link(run.back(), up);
  std::vector<int> path = run;
  path.push_back(up);
  const std::vector<glm::vec2> line = MinimapRoute::Polyline(lanes, path, {-5, 0, 0}, {50, 0, 14});
  // Straight stretches merged: bus, corner, station.
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line.front(), glm::vec2(-5, 0));
  EXPECT_EQ(line[1], glm::vec2(50, 0));
  EXPECT_EQ(line.back(), glm::vec2(50, 14));
  EXPECT_NEAR(MinimapRoute::DistanceTo(line, {20, 6}), 6.0f, 1e-4f);
  EXPECT_NEAR(MinimapRoute::DistanceTo(line, {53, 7}), 3.0f, 1e-4f);
  EXPECT_TRUE(std::isinf(MinimapRoute::DistanceTo({}, {0, 0})));
}

} // namespace
} // namespace citybus
