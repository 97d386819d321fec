/*
 * Checks that Open returns, in list order, the indices of the points that have no car closer than
 * kReach.
 */
#include "traffic/TrafficPointsInUse.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

TEST(TrafficPointsInUseTest, APointWithACarOnItOrNearItIsTaken) {
  const float reach = TrafficPointsInUse::kReach;
  struct Case {
    const char* what;
    std::vector<glm::vec3> cars;
    std::vector<int> open;
  };
  // Points at x = 0, 50 and 100 along a road.
  const std::vector<glm::vec3> points{{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
  // The reach is exclusive: a car at 50 - reach leaves the middle point open, and one a centimetre
  // nearer takes it. Those two rows also need kReach to be at most 25, or the same car would take
  // point 0 as well.
  const std::vector<Case> cases{
      {"no cars: every point, in order", {}, {0, 1, 2}},
      {"a car on a point", {{50, 0, 0}}, {0, 2}},
      {"a car just inside the reach behind a point", {{50.0f - reach + 0.01f, 0, 0}}, {0, 2}},
      {"a car exactly at the reach", {{50.0f - reach, 0, 0}}, {0, 1, 2}},
      {"a car to the side counts as near", {{100, 0, reach - 0.5f}}, {0, 1}},
      {"cars on every point", {{0, 0, 0}, {50, 0, 0}, {100, 0, 1}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrafficPointsInUse::Open(points, c.cars), c.open) << c.what;
  }
  EXPECT_TRUE(TrafficPointsInUse::Open({}, {{0, 0, 0}}).empty());
}

} // namespace
} // namespace citybus
