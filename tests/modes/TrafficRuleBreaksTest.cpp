// The traffic rules a bus can break, each counted once per episode, and where a bus is on the
// lanes.
#include "modes/TrafficRuleBreaks.h"

#include "modes/RoadLocator.h"
#include "world/LaneGraph.h"

#include <functional>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// Seconds per step; every duration below is turned into a number of these steps.
constexpr float kFrame = 0.02f;

// Steps at one speed on a 50 km/h street; how many breaks were counted.
int Speeding(TrafficRuleBreaks& rules, float speed, float seconds) {
  int counted = 0;
  // Adding a half rounds to the nearest step: 2.9 s is 145 steps, even if the float division comes
  // out slightly below that and would be cut to 144.
  for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
    // SpeedStep answers true on the step where a break is counted, so the sum is the number of
    // breaks and not the time spent speeding.
    counted += rules.SpeedStep(speed, 50.0f, kFrame) ? 1 : 0;
  }
  return counted;
}

// The same count for time spent on one side of the road. The timers live in the rules object, so
// successive calls on one object form one continuous drive.
int Lane(TrafficRuleBreaks& rules, LaneSide side, float seconds) {
  int counted = 0;
  for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
    counted += rules.LaneStep(side, kFrame) ? 1 : 0;
  }
  return counted;
}

TEST(TrafficRuleBreaksTest, EachBreakCountsOncePerEpisode) {
  // The line holds traffic travelling along +z: its up axis points along -z.
  const glm::vec3 up{0, 0, -1};
  // The rows sit on both sides of each limit. On a 50 street 61 is over the 10 km/h allowance and
  // 60 is not, and it must last 3 s; the oncoming lane must last 2 s. At a signal, travel must
  // oppose the up axis: +z against -z counts, while the reverse and a sideways crossing do not.
  const struct {
    const char* name;
    std::function<int(TrafficRuleBreaks&)> episode;
    int expected;
  } cases[] = {
      {"red pass",
       [&](auto&) {
         return TrafficRuleBreaks::SignalEntered(true, {0, 0, 1}, up);
       },
       1},
      {"green pass",
       [&](auto&) {
         return TrafficRuleBreaks::SignalEntered(false, {0, 0, 1}, up);
       },
       0},
      {"red, against the controlled direction",
       [&](auto&) {
         return TrafficRuleBreaks::SignalEntered(true, {0, 0, -1}, up);
       },
       0},
      {"red, crossing along the line",
       [&](auto&) {
         return TrafficRuleBreaks::SignalEntered(true, {1, 0, 0}, up);
       },
       0},
      {"speeding 2.9 s", [](auto& r) { return Speeding(r, 61.0f, 2.9f); }, 0},
      {"speeding 3.1 s", [](auto& r) { return Speeding(r, 61.0f, 3.1f); }, 1},
      {"speeding 20 s", [](auto& r) { return Speeding(r, 61.0f, 20.0f); }, 1},
      {"exactly 10 over for 20 s", [](auto& r) { return Speeding(r, 60.0f, 20.0f); }, 0},
      {"oncoming lane 1.9 s", [](auto& r) { return Lane(r, LaneSide::Oncoming, 1.9f); }, 0},
      {"oncoming lane 2.1 s", [](auto& r) { return Lane(r, LaneSide::Oncoming, 2.1f); }, 1},
      {"oncoming lane 20 s", [](auto& r) { return Lane(r, LaneSide::Oncoming, 20.0f); }, 1},
      {"oncoming lane inside a junction",
       [](auto& r) { return Lane(r, LaneSide::Junction, 20.0f); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each row, so that no running time or counted episode carries over from the row
    // before.
    TrafficRuleBreaks rules;
    EXPECT_EQ(c.episode(rules), c.expected);
  }
}

TEST(TrafficRuleBreaksTest, AnEpisodeEndsWhenTheDriverIsBackWithinTheRule) {
  TrafficRuleBreaks rules;
  EXPECT_EQ(Speeding(rules, 70.0f, 4.0f), 1);
  // 55 is above the limit but within the allowance, and five steps of it are enough to end the
  // episode, so the next stretch counts again.
  EXPECT_EQ(Speeding(rules, 55.0f, 0.1f), 0);
  EXPECT_EQ(Speeding(rules, 70.0f, 4.0f), 1);
  // Speeding elsewhere is timed afresh: 2 s, then 2 s after a slow-down, counts nothing.
  EXPECT_EQ(Speeding(rules, 55.0f, 0.1f), 0);
  // Two stretches of 2 s would make 4 s and count if the first were remembered across the
  // slow-down.
  EXPECT_EQ(Speeding(rules, 70.0f, 2.0f), 0);
  EXPECT_EQ(Speeding(rules, 55.0f, 0.1f), 0);
  EXPECT_EQ(Speeding(rules, 70.0f, 2.0f), 0);

  EXPECT_EQ(Lane(rules, LaneSide::Oncoming, 3.0f), 1);
  EXPECT_EQ(Lane(rules, LaneSide::Own, 0.1f), 0);
  EXPECT_EQ(Lane(rules, LaneSide::Oncoming, 3.0f), 1);
  // A junction ends the stretch; off the lanes it only waits.
  EXPECT_EQ(Lane(rules, LaneSide::Junction, 0.1f), 0);
  // The 1.5 s is kept through five seconds of Unknown, and 0.6 s more makes 2.1 s, just over the
  // limit. Had Unknown reset the time, the last call would count nothing.
  EXPECT_EQ(Lane(rules, LaneSide::Oncoming, 1.5f), 0);
  EXPECT_EQ(Lane(rules, LaneSide::Unknown, 5.0f), 0);
  EXPECT_EQ(Lane(rules, LaneSide::Oncoming, 0.6f), 1);
}

TEST(TrafficRuleBreaksTest, NoLimitIsNeverSpeeding) {
  TrafficRuleBreaks rules;
  int counted = 0;
  // Ten seconds at 200: a limit of zero means there is none, not that any speed is too fast.
  for (int i = 0; i < 500; ++i) {
    counted += rules.SpeedStep(200.0f, 0.0f, kFrame) ? 1 : 0;
  }
  EXPECT_EQ(counted, 0);
}

// A street along +x with one lane each way 3.5 m apart, ending in a junction at x = 100.
std::shared_ptr<LaneGraph> Street() {
  // Eastbound nodes lie at z = -1.75 and westbound ones at z = 1.75, ten metres apart. Both lanes
  // are route 0 and differ in direction, 1 and -1.
  auto graph = std::make_shared<LaneGraph>();
  auto add = [&](glm::vec3 position, glm::vec3 heading, int route, int direction) {
    LaneNode node;
    node.position = position;
    node.heading = heading;
    node.route = route;
    node.direction = direction;
    return graph->Add(node);
  };
  int east = add({0, 0, -1.75f}, {1, 0, 0}, 0, 1);
  int west = add({90, 0, 1.75f}, {-1, 0, 0}, 0, -1);
  // East and west hold the last node of each lane, so each new node is linked from the one before.
  // The first pass adds x = 10 eastbound and x = 80 westbound.
  for (float x = 10; x <= 90; x += 10) {
    const int next = add({x, 0, -1.75f}, {1, 0, 0}, 0, 1);
    graph->Link(east, next);
    east = next;
    const int back = add({90 - x, 0, 1.75f}, {-1, 0, 0}, 0, -1);
    graph->Link(west, back);
    west = back;
  }
  // Route -1 and direction 0 mark a node that belongs to no street, which is what the locator
  // reports as a junction.
  const int junction = add({100, 0, 0}, {1, 0, 0}, -1, 0);
  graph->Link(east, junction);
  graph->Link(junction, west);
  return graph;
}

TEST(TrafficRuleBreaksTest, TheLocatorTellsTheLaneSideTheStreetAndTheJunction) {
  const RoadLocator road(Street());
  // One spot at z = 1.9 is oncoming or own depending on travel alone, and with no travel the side
  // is Unknown though the street is known. The pavement row is 6.25 m from the nearest lane, too
  // far for either. At x = 96 the junction node is nearer than the lane's end at x = 90, and it
  // overrides the wrong side.
  const struct {
    const char* name;
    glm::vec3 position;
    glm::vec3 travel;
    LaneSide side;
    int street;
  } cases[] = {
      {"own lane eastbound", {40, 0, -1.5f}, {1, 0, 0}, LaneSide::Own, 0},
      {"oncoming lane eastbound", {40, 0, 1.9f}, {1, 0, 0}, LaneSide::Oncoming, 0},
      {"own lane westbound", {40, 0, 1.9f}, {-1, 0, 0}, LaneSide::Own, 0},
      {"standing still", {40, 0, 1.9f}, {0, 0, 0}, LaneSide::Unknown, 0},
      {"on the pavement", {40, 0, 8.0f}, {1, 0, 0}, LaneSide::Unknown, -1},
      {"in the junction, wrong side", {96, 0, 1.9f}, {1, 0, 0}, LaneSide::Junction, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RoadLocator::Place place = road.Locate(c.position, c.travel);
    EXPECT_EQ(place.side, c.side);
    EXPECT_EQ(place.street, c.street);
  }
}

} // namespace
} // namespace citybus
