#include "traffic/TrafficStartPoints.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// Points along +x at these distances from a bus standing at the origin.
std::vector<glm::vec3> AlongX(const std::vector<float>& distances) {
  std::vector<glm::vec3> points;
  for (float d : distances) {
    points.push_back({d, 0.0f, 0.0f});
  }
  return points;
}

TEST(TrafficStartPointsTest, TheNearestPointsClearOfTheBusComeFirst) {
  struct Case {
    const char* what;
    std::vector<float> distances;
    int count;
    std::vector<int> expected;
  };
  const std::vector<Case> cases{
      {"nearest first, the far one left out", {300, 40, 20, 80}, 3, {2, 1, 3}},
      {"a point under the bus is left out", {5, 40, 20}, 3, {2, 1}},
      {"exactly the clearance counts as clear", {TrafficStartPoints::kClearance, 50}, 1, {0}},
      {"just inside the clearance does not", {TrafficStartPoints::kClearance - 0.01f, 50}, 1, {1}},
      {"fewer points than cars: all of them", {30, 60}, 10, {0, 1}},
      {"every point near the bus: the nearest kept", {10, 4}, 1, {1}},
      {"no cars, no points", {30, 60}, 0, {}},
  };
  for (const Case& c : cases) {
    // The bus heads along +z, across the line of points.
    EXPECT_EQ(TrafficStartPoints::Around(AlongX(c.distances), glm::vec3(0.0f), {0, 0, 1}, c.count),
              c.expected)
        << c.what;
  }
}

TEST(TrafficStartPointsTest, DistancesAreMeasuredFromTheBusWhereverItStands) {
  const std::vector<glm::vec3> points{{100, 0, 0}, {0, 0, 100}, {130, 0, 100}};
  EXPECT_EQ(TrafficStartPoints::Around(points, {100, 0, 80}, {1, 0, 0}, 2),
            (std::vector<int>{2, 0}));
  EXPECT_TRUE(TrafficStartPoints::Around({}, glm::vec3(0.0f), {1, 0, 0}, 5).empty());
}

TEST(TrafficStartPointsTest, TheBussOwnLaneAheadIsKeptClear) {
  // The bus at the origin heading +x: a point 30 m ahead in its lane, one 30 m behind in it, one
  // 30 m ahead in the next lane over (3.5 m to the side) and one 1.9 m to the side.
  const std::vector<glm::vec3> points{{30, 0, 0}, {-30, 0, 0}, {31, 0, 3.5f}, {32, 0, 1.9f}};
  EXPECT_EQ(TrafficStartPoints::Around(points, glm::vec3(0.0f), {1, 0, 0}, 4),
            (std::vector<int>{1, 2}));
}

} // namespace
} // namespace citybus
