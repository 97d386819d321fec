/*
 * Checks the traffic pool's decisions on plain numbers, vectors and index lists, without a scene
 * or any cars. The rules cover the first placement, the two distance limits, the choice of point
 * list by direction, and the free list. Cars and points are indices throughout, and a free list
 * runs from the car that has waited longest to the newest.
 */
#include "traffic/TrafficPoolRules.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

TEST(TrafficPoolRulesTest, FirstCarsGoRoundRobinFromThePointAfterTheDrawnStart) {
  // Car i gets point (start + 1 + i) % points: from start 2 of 4, car 0 gets point 3 and car 1
  // wraps round to 0.
  EXPECT_EQ(TrafficPoolRules::FirstPlacement(10, 4, 2),
            (std::vector<int>{3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
  // Fewer points than cars: they share points in creation order; one point takes them all.
  EXPECT_EQ(TrafficPoolRules::FirstPlacement(3, 1, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(TrafficPoolRules::FirstPlacement(3, 5, 4), (std::vector<int>{0, 1, 2}));
  // No points must give an empty plan, not a remainder by zero.
  EXPECT_TRUE(TrafficPoolRules::FirstPlacement(3, 0, 0).empty());
}

TEST(TrafficPoolRulesTest, TheStartDistanceAndTheRecyclingDistanceAreEdgesOfTheirOwn) {
  struct Case {
    float distance;
    bool startsFree;
    bool recycles;
  };
  // The first limit is exclusive and the second inclusive and 20 m further out. A car at 110 m
  // would start free, but one already driving there is not recycled.
  for (const Case c :
       {Case{0.0f, false, false}, Case{100.0f, false, false}, Case{100.01f, true, false},
        Case{119.9f, true, false}, Case{120.0f, true, true}, Case{500.0f, true, true}}) {
    EXPECT_EQ(TrafficPoolRules::StartsFree(c.distance, 100.0f), c.startsFree) << c.distance;
    EXPECT_EQ(TrafficPoolRules::Recycles(c.distance, 100.0f), c.recycles) << c.distance;
  }
}

TEST(TrafficPoolRulesTest, ABusAcrossOrAlongTheTriggerUsesItsForwardPoints) {
  const glm::vec3 trigger{0, 0, 1};
  EXPECT_TRUE(TrafficPoolRules::UsesForwardPoints({0, 0, 1}, trigger));
  EXPECT_TRUE(TrafficPoolRules::UsesForwardPoints({1, 0, 0}, trigger)); // dot product 0
  EXPECT_FALSE(TrafficPoolRules::UsesForwardPoints({0.1f, 0, -0.99f}, trigger));
}

TEST(TrafficPoolRulesTest, ATriggerFillsAtMostItsLimitWithTheOldestFreeCars) {
  struct Case {
    std::vector<int> free;
    int points;
    int limit;
    std::vector<int> placedCars;
    std::vector<int> left;
  };
  const std::vector<Case> cases{
      {{7, 2, 5}, 5, 2, {7, 2}, {5}},       // density low: the third free car stays free
      {{4, 9}, 5, 18, {4, 9}, {}},          // two cars for five points: points 3-5 stay empty
      {{}, 5, 18, {}, {}},                  // no free car: nothing is placed
      {{1, 2, 3, 4}, 2, 18, {1, 2}, {3, 4}} // a short list ends at its last point
  };
  for (const Case& c : cases) {
    // TakeForPoints removes the cars it places from the list it is given, so each case works on a
    // copy.
    std::vector<int> free = c.free;
    const auto placed = TrafficPoolRules::TakeForPoints(free, c.points, c.limit);
    std::vector<int> cars;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      // Points are filled from index 0 without gaps; only the tail of the list can stay empty.
      EXPECT_EQ(placed[i].point, static_cast<int>(i));
      cars.push_back(placed[i].car);
    }
    EXPECT_EQ(cars, c.placedCars);
    EXPECT_EQ(free, c.left);
  }
}

TEST(TrafficPoolRulesTest, TheFreeListMatchesTheInactiveCarsExactly) {
  // The flags say which cars are active, by index. Here 1 and 3 are inactive, so the free list
  // must hold just those two, each once, in whatever order.
  EXPECT_TRUE(TrafficPoolRules::Consistent({1, 3}, {true, false, true, false}));
  EXPECT_TRUE(TrafficPoolRules::Consistent({3, 1}, {true, false, true, false}));
  EXPECT_FALSE(TrafficPoolRules::Consistent({1, 3, 1}, {true, false, true, false})); // twice
  EXPECT_FALSE(TrafficPoolRules::Consistent({1}, {true, false, true, false}));       // 3 missing
  EXPECT_FALSE(TrafficPoolRules::Consistent({0, 1, 3}, {true, false, true, false})); // 0 active
  EXPECT_FALSE(TrafficPoolRules::Consistent({4}, {true, true}));                     // no car 4
}

} // namespace
} // namespace citybus
