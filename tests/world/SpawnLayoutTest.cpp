#include "world/SpawnLayout.h"

#include "traffic/TrafficPool.h"
#include "world/CityMap.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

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

// A city bus at the origin on street 0, which runs along z: its lanes in direction 1 head +z at
// x > 0, its lanes in direction -1 head -z at x < 0. Street 1 crosses it.
constexpr int kOwnStreet = 0;
constexpr int kCrossStreet = 1;

struct PlacedPoint {
  glm::vec3 at;
  int route;
  int direction;
};

// One spawn point on a node of its own, so the list says whether that one point is taken.
bool ListedAround(const PlacedPoint& point, const glm::vec3& heading, int direction) {
  LaneGraph lanes;
  LaneNode node;
  node.position = point.at;
  node.route = point.route;
  node.direction = point.direction;
  lanes.Add(node);
  const std::vector<SpawnPointPlan> one{{{point.at, 0.0f}, 0, 0}};
  return !SpawnLayout::PointsAround(lanes, one, glm::vec3(0.0f), heading, kOwnStreet, direction)
              .empty();
}

TEST(SpawnLayoutTest, AroundTheBusItsOwnCarriagewayAheadStaysClear) {
  const glm::vec3 north{0.0f, 0.0f, 1.0f};
  struct Case {
    const char* what;
    PlacedPoint point;
    glm::vec3 heading;
    int direction;
    bool listed;
  };
  const Case cases[] = {
      {"own kerb lane ahead", {{1.75f, 0, 80}, kOwnStreet, 1}, north, 1, false},
      {"own second lane ahead", {{5.25f, 0, 80}, kOwnStreet, 1}, north, 1, false},
      {"own street past the next junction", {{1.75f, 0, 105}, kOwnStreet, 1}, north, 1, false},
      {"oncoming lane ahead", {{-1.75f, 0, 80}, kOwnStreet, -1}, north, 1, true},
      {"oncoming lane behind", {{-1.75f, 0, -80}, kOwnStreet, -1}, north, 1, false},
      {"crossing street ahead, eastbound", {{40, 0, 83}, kCrossStreet, 1}, north, 1, true},
      {"crossing street ahead, westbound", {{-40, 0, 87}, kCrossStreet, -1}, north, 1, true},
      {"crossing street behind", {{40, 0, -83}, kCrossStreet, 1}, north, 1, false},
      {"passed the other way: its own lane", {{-1.75f, 0, -80}, kOwnStreet, -1}, -north, -1, false},
      {"passed the other way: oncoming", {{1.75f, 0, -80}, kOwnStreet, 1}, -north, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListedAround(c.point, c.heading, c.direction), c.listed) << c.what;
  }
}

TEST(SpawnLayoutTest, AroundTheBusTheBandIsStraightLineFromTheTrigger) {
  const glm::vec3 north{0.0f, 0.0f, 1.0f};
  const float near = SpawnLayout::kAroundNearest;
  const float far = SpawnLayout::kAroundFarthest;
  struct Case {
    PlacedPoint point;
    bool listed;
  };
  const Case cases[] = {
      {{{0, 0, near - 0.1f}, kOwnStreet, -1}, false},
      {{{0, 0, near}, kOwnStreet, -1}, true},
      {{{0, 0, far}, kOwnStreet, -1}, true},
      {{{0, 0, far + 0.1f}, kOwnStreet, -1}, false},
      // On a crossing street 85 m ahead: 60 m along it is 104 m off, 70 m is 110.1 m off.
      {{{60, 0, 85}, kCrossStreet, 1}, true},
      {{{70, 0, 85}, kCrossStreet, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListedAround(c.point, north, 1), c.listed)
        << "a point at " << c.point.at.x << ", " << c.point.at.z;
  }
}

TEST(SpawnLayoutTest, AroundTheBusTheListIsSpreadNearestFirstOverTheBand) {
  // A point on every metre of the oncoming lane, past both edges of the band.
  LaneGraph lanes;
  std::vector<SpawnPointPlan> points;
  for (int i = 0; i <= 200; ++i) {
    LaneNode node;
    node.position = {-1.75f, 0.0f, static_cast<float>(i)};
    node.route = kOwnStreet;
    node.direction = -1;
    lanes.Add(node);
    points.push_back({{node.position, 180.0f}, i, i});
  }
  const std::vector<int> chosen =
      SpawnLayout::PointsAround(lanes, points, glm::vec3(0.0f), {0, 0, 1}, kOwnStreet, 1);
  ASSERT_EQ(chosen.size(), SpawnLayout::kPointsPerList);
  auto distance = [&](int index) {
    return glm::length(points[static_cast<std::size_t>(index)].pose.position);
  };
  EXPECT_GE(distance(chosen.front()), SpawnLayout::kAroundNearest);
  EXPECT_LT(distance(chosen.front()), SpawnLayout::kAroundNearest + 1.0f);
  EXPECT_LE(distance(chosen.back()), SpawnLayout::kAroundFarthest);
  EXPECT_GT(distance(chosen.back()), SpawnLayout::kAroundFarthest - 1.0f);
  for (std::size_t k = 1; k < chosen.size(); ++k) {
    EXPECT_GT(distance(chosen[k]), distance(chosen[k - 1]) + 5.0f);
  }
}

TEST(SpawnLayoutTest, AroundTheBusTheOncomingLanesKeepHalfTheListBesideACrowdedJunction) {
  // Two points on the oncoming lane, and many on the crossing street 85 m ahead.
  LaneGraph lanes;
  std::vector<SpawnPointPlan> points;
  auto add = [&](const glm::vec3& at, int route, int direction) {
    LaneNode node;
    node.position = at;
    node.route = route;
    node.direction = direction;
    const int index = lanes.Add(node);
    points.push_back({{at, 0.0f}, index, index});
  };
  add({-1.75f, 0, 70}, kOwnStreet, -1);
  add({-1.75f, 0, 100}, kOwnStreet, -1);
  for (int x = -60; x <= 60; x += 4) {
    add({static_cast<float>(x), 0, 85}, kCrossStreet, 1);
  }
  const std::vector<int> chosen =
      SpawnLayout::PointsAround(lanes, points, glm::vec3(0.0f), {0, 0, 1}, kOwnStreet, 1);
  ASSERT_EQ(chosen.size(), SpawnLayout::kPointsPerList);
  const auto onOncoming = std::count_if(chosen.begin(), chosen.end(), [](int i) { return i < 2; });
  EXPECT_EQ(onOncoming, 2);
  for (std::size_t k = 1; k < chosen.size(); ++k) {
    EXPECT_LE(glm::length(points[static_cast<std::size_t>(chosen[k - 1])].pose.position),
              glm::length(points[static_cast<std::size_t>(chosen[k])].pose.position));
  }
}

TEST(SpawnLayoutTest, ACarPlacedAtTheFarthestPointOutlivesItsFirstFrame) {
  // The bus's middle may be half the longest bus behind the trigger when it enters it; a car
  // placed at the band's far edge must still be short of the distance where the pool recycles.
  const float longestBus =
      CityMap::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data").longestBus;
  const TrafficPool pool;
  const float recycled = static_cast<float>(pool.MaximumDistanceAtStart) + 20.0f;
  EXPECT_LT(SpawnLayout::kAroundFarthest + longestBus / 2.0f, recycled);
}

} // namespace
} // namespace citybus
