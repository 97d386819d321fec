#include "traffic/GiveWay.h"

#include "platform/core/Random.h"
#include "traffic/JunctionKeeper.h"
#include "traffic/JunctionTestGraph.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/Traffic_Node.h"
#include "world/LaneGraph.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::JunctionTestGraph;
using testing::TrafficTestWorld;
using Order = GiveWay::Order;

// Two vehicles coming up to the test crossroads on crossing ways, north and east.
struct TwoWays {
  TwoWays()
      : world([this](Scene& scene, SceneObject& root) {
          nodes = graph.Build(scene, root);
          keeper = &root.AddComponent<JunctionKeeper>();
          keeper->Build(graph.lanes, nodes);
          north = &scene.CreateObject("North", &root);
          east = &scene.CreateObject("East", &root);
          south = &scene.CreateObject("South", &root);
        }) {
    northWay.Join(*north, 2.0f);
    eastWay.Join(*east, 2.0f);
    southWay.Join(*south, 2.0f);
  }
  // The vehicle `out` metres short of the middle on the approach of `way`.
  void Place(SceneObject& vehicle, int way, float out) const {
    const glm::vec3 h = JunctionTestGraph::Heading(way);
    vehicle.GetTransform().SetPosition(JunctionTestGraph::Right(way) * JunctionTestGraph::kLane -
                                       h * out);
  }
  Order Step(GiveWay& giveWay, SceneObject& vehicle, int way, float kmh, double time,
             bool carAhead = false) {
    return giveWay.Step(vehicle.GetTransform(), nodes[static_cast<std::size_t>(graph.entry[way])],
                        kmh, false, carAhead, time, 0.02f);
  }

  JunctionTestGraph graph;
  std::vector<Transform*> nodes;
  JunctionKeeper* keeper = nullptr;
  SceneObject* north = nullptr;
  SceneObject* east = nullptr;
  SceneObject* south = nullptr;
  TrafficTestWorld world;
  GiveWay northWay;
  GiveWay eastWay;
  GiveWay southWay;
};

// The way given to a vehicle stays its own while it slows for the junction, and goes back once
// it is far from the entry without having taken it: carried off by the pool, or gone by its
// node. The crossing vehicle then goes.
TEST(GiveWayTest, AWayGivenIsKeptWhileComingUpAndGoesBackWhenTheVehicleIsElsewhere) {
  using Way = JunctionTestGraph::Way;
  TwoWays t;
  t.Place(*t.north, Way::North, 16.0f);
  EXPECT_EQ(t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0), Order::Go);
  t.Place(*t.east, Way::East, 12.0f);
  EXPECT_NE(t.Step(t.eastWay, *t.east, Way::East, 20.0f, 0.1), Order::Go);
  // Slowed right down, the north vehicle's stopping distance is far shorter than what is left:
  // it keeps the way.
  t.Place(*t.north, Way::North, 14.0f);
  EXPECT_EQ(t.Step(t.northWay, *t.north, Way::North, 5.0f, 0.2), Order::Go);
  EXPECT_NE(t.Step(t.eastWay, *t.east, Way::East, 10.0f, 0.3), Order::Go);
  // Then it is 60 m up the road beyond the junction, its entry still ahead of it on paper.
  t.north->GetTransform().SetPosition({JunctionTestGraph::kLane, 0.0f, 60.0f});
  EXPECT_EQ(t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.4), Order::Go);
  EXPECT_EQ(t.Step(t.eastWay, *t.east, Way::East, 10.0f, 0.5), Order::Go);
}

// The first car waiting at an entry keeps its place while a car crossing in front of it brakes
// it; one queued farther back does not wait for the way at all.
TEST(GiveWayTest, TheHeadOfAQueueKeepsItsPlaceWhileACrossingCarBrakesIt) {
  using Way = JunctionTestGraph::Way;
  struct Case {
    float out;  // metres from the middle the east car is
    float kmh;  // its speed
    bool first; // it still goes before the south car, which asked after it
  };
  constexpr float kEntry = JunctionTestGraph::kEdge;
  for (const Case c : {Case{kEntry + GiveWay::kStopShort + 1.0f, 0.0f, true},
                       Case{kEntry + GiveWay::kStopShort + 8.0f, 20.0f, false}}) {
    SCOPED_TRACE(c.out);
    TwoWays t;
    t.Place(*t.north, Way::North, 16.0f);
    ASSERT_EQ(t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0), Order::Go);
    t.Place(*t.east, Way::East, c.out);
    EXPECT_NE(t.Step(t.eastWay, *t.east, Way::East, c.kmh, 0.1), Order::Go);
    t.Step(t.eastWay, *t.east, Way::East, c.kmh, 0.2, true); // a car ahead brakes it
    t.Place(*t.south, Way::South, 12.0f);
    EXPECT_NE(t.Step(t.southWay, *t.south, Way::South, 10.0f, 0.3), Order::Go);
    t.north->GetTransform().SetPosition({JunctionTestGraph::kLane, 0.0f, 60.0f});
    t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.4);
    EXPECT_EQ(t.Step(t.southWay, *t.south, Way::South, 10.0f, 0.5) == Order::Go, !c.first);
  }
}

// With a random source a vehicle draws its way before the entry and asks for that one only, so
// a vehicle coming the other way goes at the same time unless the two drawn ways conflict; at
// the entry the drawn node is the one handed to the driver, once. Without one it asks for every
// way from its entry, and the oncoming vehicle waits whatever it will do.
TEST(GiveWayTest, AWayDrawnAheadIsTheOnlyOneAskedForAndTheOneTaken) {
  using Way = JunctionTestGraph::Way;
  int together = 0;
  int waited = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    TwoWays t;
    Random random(seed);
    t.northWay.Join(*t.north, 2.0f, 0.0f, &random);
    t.southWay.Join(*t.south, 2.0f, 0.0f, &random);
    t.Place(*t.north, Way::North, 16.0f);
    ASSERT_EQ(t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0), Order::Go);
    t.Place(*t.south, Way::South, 16.0f);
    const bool southGoes = t.Step(t.southWay, *t.south, Way::South, 30.0f, 0.1) == Order::Go;
    const Transform* northNext = t.northWay.DrawnNext();
    const Transform* southNext = t.southWay.DrawnNext();
    ASSERT_NE(northNext, nullptr);
    ASSERT_NE(southNext, nullptr);
    const JunctionConflicts& conflicts = t.keeper->Conflicts();
    const int northArc =
        conflicts.ArcFrom(t.graph.entry[Way::North], t.keeper->NodeIndex(northNext));
    const int southArc =
        conflicts.ArcFrom(t.graph.entry[Way::South], t.keeper->NodeIndex(southNext));
    ASSERT_GE(northArc, 0);
    ASSERT_GE(southArc, 0);
    EXPECT_EQ(southGoes, !conflicts.Conflict(northArc, southArc));
    (southGoes ? together : waited) += 1;

    const Transform& entry = *t.nodes[static_cast<std::size_t>(t.graph.entry[Way::North])];
    EXPECT_EQ(
        t.northWay.TakeDrawn(*t.nodes[static_cast<std::size_t>(t.graph.approach[Way::North])]),
        nullptr);
    EXPECT_EQ(t.northWay.TakeDrawn(entry), northNext);
    EXPECT_EQ(t.northWay.TakeDrawn(entry), nullptr);
  }
  EXPECT_GT(together, 0); // both straight on, or both turning right
  EXPECT_GT(waited, 0);   // a left turn across the other's way

  TwoWays t; // no random source
  t.Place(*t.north, Way::North, 16.0f);
  ASSERT_EQ(t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0), Order::Go);
  t.Place(*t.south, Way::South, 16.0f);
  EXPECT_NE(t.Step(t.southWay, *t.south, Way::South, 30.0f, 0.1), Order::Go);
  EXPECT_EQ(t.northWay.DrawnNext(), nullptr);
}

// A vehicle keeping to wide streets never draws a turn into a one-lane street where it can go
// straight on; another draws the turns too. Where every way out is such a turn it still draws.
TEST(GiveWayTest, AVehicleKeepingToWideStreetsTurnsIntoANarrowOneOnlyWhereItMust) {
  using Way = JunctionTestGraph::Way;
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keeping to wide streets" : "any street");
    int turns = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      TwoWays t;
      Random random(seed);
      t.northWay.Join(*t.north, 2.0f, 0.0f, &random);
      t.northWay.KeepToWideStreets(keep);
      t.Place(*t.north, Way::North, 16.0f);
      t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0);
      const Transform* straight =
          t.nodes[static_cast<std::size_t>(t.graph.arcFirst[Way::North][Way::North])];
      turns += t.northWay.DrawnNext() != straight ? 1 : 0;
    }
    if (keep) {
      EXPECT_EQ(turns, 0);
    } else {
      EXPECT_GT(turns, 0);
    }
  }
  // Only the turns left: the vehicle draws one of them.
  TwoWays t;
  Random random(7);
  auto& next = t.nodes[static_cast<std::size_t>(t.graph.entry[Way::North])]
                   ->Object()
                   .GetComponent<Traffic_Node>()
                   ->NextNodes;
  const Transform* straight =
      t.nodes[static_cast<std::size_t>(t.graph.arcFirst[Way::North][Way::North])];
  std::erase_if(next, [&](Transform* n) { return n == straight; });
  t.northWay.Join(*t.north, 2.0f, 0.0f, &random);
  t.northWay.KeepToWideStreets(true);
  t.Place(*t.north, Way::North, 16.0f);
  t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0);
  EXPECT_NE(t.northWay.DrawnNext(), nullptr);
  EXPECT_NE(t.northWay.DrawnNext(), straight);
}

// A vehicle waits with its front, not its middle, short of the entry: a lorry waiting by its
// middle would stand with its nose where those turning out of the junction swing by.
TEST(GiveWayTest, AVehicleWaitsWithItsFrontShortOfTheEntry) {
  using Way = JunctionTestGraph::Way;
  TwoWays t; // every vehicle 2 m from its middle to its front
  t.Place(*t.north, Way::North, 16.0f);
  ASSERT_EQ(t.Step(t.northWay, *t.north, Way::North, 30.0f, 0.0), Order::Go);
  t.Place(*t.east, Way::East, JunctionTestGraph::kEdge + GiveWay::kStopShort + 2.0f + 0.1f);
  EXPECT_EQ(t.Step(t.eastWay, *t.east, Way::East, 0.0f, 0.1), Order::Brake);
  t.Place(*t.east, Way::East, JunctionTestGraph::kEdge + GiveWay::kStopShort + 2.0f + 2.5f);
  EXPECT_EQ(t.Step(t.eastWay, *t.east, Way::East, 0.0f, 0.2), Order::Creep);
}

// Two lanes along +z with a lane change each way from the nodes at 12 m to those at 36 m, the
// bus in the second lane at `busZ`, driving on at `busKmh`: what a vehicle in the first lane at
// `kmh`, its front 3 m short of the change, asking for every way from there, is told.
Order LaneChangeBesideTheBus(float busZ, float busKmh, float kmh) {
  const testing::TwoLaneTestGraph g({0.0f, 12.0f, 36.0f});
  std::vector<Transform*> nodes;
  SceneObject* car = nullptr;
  SceneObject* bus = nullptr;
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    nodes = JunctionTestGraph::Nodes(scene, root, g.lanes);
    root.AddComponent<JunctionKeeper>().Build(g.lanes, nodes);
    car = &scene.CreateObject("Car", &root);
    bus = &scene.CreateObject("Bus", &root);
  });
  GiveWay giveWay;
  giveWay.Join(*car, 2.0f);
  car->GetTransform().SetPosition({0.0f, 0.0f, 7.0f});
  bus->GetTransform().SetPosition({3.5f, 0.0f, busZ});
  return giveWay.Step(car->GetTransform(), nodes[static_cast<std::size_t>(g.a[1])], kmh, false,
                      false, 0.0, 0.02f, &bus->GetTransform(), {0.0f, 0.0f, busKmh / 3.6f});
}

// No lane is changed beside the moving bus, nor where it will be while the vehicle drives the
// change: beside its middle (the city's changes run over two node spacings, longer than the
// bus's reach either side of a node), and ahead of a bus coming up fast behind a slow bike,
// which takes seconds to cross. Far ahead, or far behind a car that is soon across, the bus
// holds nobody.
TEST(GiveWayTest, NoLaneIsChangedWhereTheMovingBusIsOrWillBeDuringTheChange) {
  const struct {
    const char* what;
    float busZ;
    float busKmh;
    float kmh;
    bool waits;
  } cases[] = {
      {"beside the change's start", 12.0f, 20.0f, 30.0f, true},
      {"beside its middle", 24.0f, 20.0f, 30.0f, true},
      {"beside its end", 36.0f, 20.0f, 30.0f, true},
      {"far ahead", 90.0f, 20.0f, 30.0f, false},
      {"60 m behind, fast, a car at 30 km/h", -48.0f, 50.0f, 30.0f, false},
      {"60 m behind, fast, a bike at 15 km/h", -48.0f, 50.0f, 15.0f, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LaneChangeBesideTheBus(c.busZ, c.busKmh, c.kmh) != Order::Go, c.waits) << c.what;
  }
}

} // namespace
} // namespace citybus
