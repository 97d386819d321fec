/*
 * Checks the finished city plan against the rules the game world needs: a connected lane network,
 * right-hand traffic, usable stations, sensible spawn points, signals and buildings clear of the
 * roads. Nearly all tests read one shared plan built from the data directory with seed 7; the last
 * builds two more to compare seeds. Positions are in metres with y up, and two-dimensional ground
 * points hold world x and z in their x and y.
 */
#include "world/CityPlan.h"

#include "platform/data/DataFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Builds the plan on the first call and hands the same one to each test, so the load is paid for
// once. It is const because a test that changed it would affect those that run later.
const CityPlan& City() {
  static const std::unique_ptr<CityPlan> plan =
      std::make_unique<CityPlan>(CityMap::Load(kData), 7u);
  return *plan;
}

TEST(CityPlanTest, TheGridHasSixBySixBlocksOverAboutASquareKilometre) {
  const StreetGrid& grid = City().Grid();
  EXPECT_GE(grid.Columns(), 6);
  EXPECT_GE(grid.Rows(), 6);
  // The first street in each direction stands for the whole extent of the grid along that axis.
  // The product is compared with 0.9 square kilometres.
  const float width =
      grid.GridEnd(grid.XStreets().front()) - grid.GridStart(grid.XStreets().front());
  const float depth =
      grid.GridEnd(grid.ZStreets().front()) - grid.GridStart(grid.ZStreets().front());
  EXPECT_GE(width * depth, 0.9e6f);
  for (const Street& street : City().Map().streets) {
    EXPECT_FALSE(street.name.empty());
    EXPECT_GE(street.speedLimit, 10) << street.name;
  }
}

TEST(CityPlanTest, TheLaneNetworkIsStronglyConnectedWithShortStepsAndGentleTurns) {
  const LaneGraph& lanes = City().Lanes();
  // Stops here on a tiny or empty network, for which the loops below would prove little.
  ASSERT_GT(lanes.Size(), 1000u);
  EXPECT_TRUE(lanes.DeadEnds().empty());
  EXPECT_TRUE(lanes.StronglyConnected());
  EXPECT_GE(lanes.TightestTurnRadius(), 6.0f);
  // Steps are short, but for the lane changes halfway along a four-lane block: there the lanes
  // run two spacings without a node, so the change is gentle and no merge waits inside it.
  int changes = 0;
  for (const LaneNode& node : lanes.Nodes()) {
    // A lane-change node has exactly two successors, both on its own street and in its own
    // direction. A fork into a junction fails this, because at least one successor then has
    // another route or direction.
    const bool change = node.next.size() == 2 && node.route >= 0 &&
                        std::all_of(node.next.begin(), node.next.end(), [&](int next) {
                          const LaneNode& n = lanes.Node(next);
                          return n.route == node.route && n.direction == node.direction;
                        });
    changes += change ? 1 : 0;
    for (int next : node.next) {
      const float step = glm::distance(node.position, lanes.Node(next).position);
      EXPECT_LE(step, change ? 2.0f * CityPlan::kNodeSpacing + 0.5f : 16.0f);
      if (change) {
        // Together with the upper limit this holds a change step between one and a half and two
        // spacings, plus half a metre for the sideways move.
        EXPECT_GT(step, 1.5f * CityPlan::kNodeSpacing);
      }
    }
  }
  // Proves that the test above for lane changes matched something; otherwise the special limits
  // would never have been applied.
  EXPECT_GT(changes, 0);
}

TEST(CityPlanTest, NodesRunInTheirLanesDirectionOnTheRightHandSide) {
  const CityPlan& city = City();
  for (const LaneNode& node : city.Lanes().Nodes()) {
    // A negative route belongs to no street and would become a huge index once cast, so these
    // nodes are skipped before the lookup.
    if (node.route < 0) {
      continue;
    }
    // Right-hand traffic: the street's centre line lies on the left of travel.
    const Street& street = city.Map().streets[static_cast<std::size_t>(node.route)];
    // The heading turned a quarter to the right, seen from above: heading +z gives +x, and heading
    // +x gives -z. A positive dot product with it means the node lies right of the centre line.
    const glm::vec3 right{node.heading.z, 0.0f, -node.heading.x};
    const glm::vec3 centre = city.Grid().StreetPoint(node.route, node.along, 0.0f);
    ASSERT_GT(glm::dot(node.position - centre, right), 0.0f) << street.name;
    for (int next : node.next) {
      // Each successor must lie ahead of the node, never level with it or behind.
      ASSERT_GT(glm::dot(city.Lanes().Node(next).position - node.position, node.heading), 0.0f);
    }
  }
}

TEST(CityPlanTest, FromEveryLevelPoseTheNetworkReachesEveryStation) {
  const CityPlan& city = City();
  ASSERT_EQ(city.Levels().size(), 15u);
  // A copy, so that the free-run pose can be tested along with the level poses without touching
  // the plan.
  std::vector<Pose> starts = city.Levels();
  starts.push_back(city.FreeRun());
  for (const Pose& pose : starts) {
    const int first = city.NodeAhead(pose);
    ASSERT_GE(first, 0);
    // One search per starting pose marks every node it can reach, indexed by node number; the
    // stations are then simple lookups.
    const std::vector<bool> reach = city.Lanes().ReachableFrom(first);
    for (const StationPlan& station : city.Stations()) {
      const int stop = city.NodeAhead({station.stop.position - glm::vec3(0), station.stop.yaw});
      ASSERT_GE(stop, 0) << station.id;
      EXPECT_TRUE(reach[static_cast<std::size_t>(stop)]) << station.id;
    }
  }
}

TEST(CityPlanTest, StationsSitAtTheKerbWithRoomForTheLongestBus) {
  const CityPlan& city = City();
  ASSERT_GE(city.Stations().size(), 30u);
  for (const StationPlan& station : city.Stations()) {
    // The bay is centred on the stop, so 2 m to spare leaves 1 m at each end of the longest bus.
    EXPECT_GE(station.bayLength, city.Map().longestBus + 2.0f) << station.id;
    EXPECT_GE(station.triggerSize.z, station.bayLength) << station.id;
    EXPECT_GE(station.spots.size(), 8u);
    EXPECT_EQ(station.paths.size(), station.spots.size());
    // The stop pose is the kerb lane's centre, facing along travel.
    const glm::vec3 kerb = city.Grid().KerbPoint(station.street, station.direction, station.along);
    EXPECT_NEAR(glm::length(kerb - station.stop.position), city.Map().laneWidth / 2.0f, 1e-3f);
    // Both ends of the bay must fall in the same stretch of street between junctions. The null
    // check has to come first, as the segment is dereferenced next.
    const StreetSegment* segment = city.Grid().SegmentAt(station.street, station.along);
    ASSERT_NE(segment, nullptr);
    EXPECT_GE(station.along - station.bayLength / 2.0f, segment->start);
    EXPECT_LE(station.along + station.bayLength / 2.0f, segment->end);
    // Every walking path ends on the bus's right, beside the kerb.
    for (const auto& path : station.paths) {
      ASSERT_GE(path.size(), 2u);
      const float yaw = glm::radians(station.stop.yaw);
      // At yaw 0 the bus faces +z and its right is +x, the same convention as for the lane
      // headings. The path must end more than 1 m to that side, yet no more than half a metre past
      // the kerb, which is half a lane from the stop.
      const glm::vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};
      const float side = glm::dot(path.back() - station.stop.position, right);
      EXPECT_GT(side, 1.0f);
      EXPECT_LT(side, city.Map().laneWidth / 2.0f + 0.5f);
    }
  }
}

TEST(CityPlanTest, SpawnTriggersListPointsSixtyToAHundredAndFiftyMetresAhead) {
  const CityPlan& city = City();
  ASSERT_FALSE(city.SpawnTriggers().empty());
  for (const SpawnTriggerPlan& trigger : city.SpawnTriggers()) {
    EXPECT_FALSE(trigger.forward.empty());
    EXPECT_FALSE(trigger.backward.empty());
    for (int index : trigger.forward) {
      const float d =
          glm::length(city.SpawnPoints()[static_cast<std::size_t>(index)].pose.position -
                      trigger.pose.position);
      EXPECT_LE(d, 150.5f);
    }
  }
  for (const SpawnPointPlan& point : city.SpawnPoints()) {
    const auto& next = city.Lanes().Node(point.node).next;
    // A vehicle put at a spawn point heads for firstNode, so that node must be a direct successor
    // of the point's own node.
    EXPECT_NE(std::find(next.begin(), next.end(), point.firstNode), next.end());
  }
}

TEST(CityPlanTest, SpawnTriggersFillTheOncomingLanesAndCrossStreetsButNotTheBussOwnWay) {
  const CityPlan& city = City();
  int oncoming = 0;
  int crossing = 0;
  for (const SpawnTriggerPlan& trigger : city.SpawnTriggers()) {
    const float yaw = glm::radians(trigger.pose.yaw);
    const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    // Pairs each list with the way the bus travels when that list applies: the trigger's own
    // facing for forward, the opposite for backward. The checks below can then treat both alike.
    for (const auto& [list, passing] :
         {std::pair{&trigger.forward, forward}, std::pair{&trigger.backward, -forward}}) {
      for (int index : *list) {
        const SpawnPointPlan& point = city.SpawnPoints()[static_cast<std::size_t>(index)];
        glm::vec3 offset = point.pose.position - trigger.pose.position;
        // Drops the height difference so that distances are measured on the ground.
        offset.y = 0.0f;
        const float d = glm::length(offset);
        EXPECT_GE(d, 59.9f);
        EXPECT_LE(d, 110.1f);
        EXPECT_GT(glm::dot(offset, passing), 0.0f) << "a point behind the bus";
        // Cosine of the angle between the lane at the point and the bus's travel: near 1 is the
        // same way, near -1 oncoming, near 0 a cross street.
        const float along = glm::dot(city.Lanes().Node(point.node).heading, passing);
        // Removes the part of the offset along the travel direction and keeps the sideways part. A
        // point 80 m ahead and 3 m to the side gives 3, which counts as the bus's street if half
        // the trigger's width is more than that.
        const float aside = glm::length(offset - passing * glm::dot(offset, passing));
        const bool onItsStreet = aside < trigger.size.x / 2.0f;
        EXPECT_FALSE(onItsStreet && along > 0.99f)
            << "a point on the bus's own carriageway " << d << " m ahead";
        oncoming += onItsStreet && along < -0.99f ? 1 : 0;
        crossing += std::abs(along) < 0.1f ? 1 : 0;
      }
    }
  }
  // Both kinds are used across the city's triggers, about equally.
  EXPECT_GT(oncoming, static_cast<int>(city.SpawnTriggers().size()) / 2);
  EXPECT_GT(crossing, static_cast<int>(city.SpawnTriggers().size()) / 2);
}

TEST(CityPlanTest, TheCrossroadsViewLooksDownOneArmOfTheMiddleCrossroads) {
  const CityPlan& city = City();
  const auto view = std::find_if(city.Viewpoints().begin(), city.Viewpoints().end(),
                                 [](const Viewpoint& v) { return v.name == "crossroads"; });
  ASSERT_NE(view, city.Viewpoints().end());
  const SignalJunctionPlan* nearest = nullptr;
  float nearestMiddle = 1e9f;
  for (const SignalJunctionPlan& s : city.SignalJunctions()) {
    // A junction's distance from the origin, so the smallest value picks the crossroads closest to
    // the middle of the map.
    const float middle =
        glm::length(city.Grid().Junctions()[static_cast<std::size_t>(s.junction)].centre);
    if (s.control == SignalControl::Crossroads && middle < nearestMiddle) {
      nearest = &s;
      nearestMiddle = middle;
    }
  }
  ASSERT_NE(nearest, nullptr);
  const glm::vec2 c = city.Grid().Junctions()[static_cast<std::size_t>(nearest->junction)].centre;
  // It looks at that junction from above the street running into it.
  EXPECT_LT(glm::distance(glm::vec2(view->target.x, view->target.z), c), 10.0f);
  EXPECT_GT(view->eye.y, 8.0f);
  EXPECT_LT(std::abs(view->eye.z - c.y), 10.0f);
  // With at most 10 m between eye and junction along z, a distance above 30 m means more than 28 m
  // along x: the camera stands over the street that runs along x.
  EXPECT_GT(glm::distance(glm::vec2(view->eye.x, view->eye.z), c), 30.0f);
}

TEST(CityPlanTest, SignalisedJunctionsHaveAnApproachPerArmWithTriggersFacingTheTraffic) {
  const CityPlan& city = City();
  ASSERT_GE(city.SignalJunctions().size(), 9u);
  bool rotation = false;
  bool crossroads = false;
  for (const SignalJunctionPlan& junction : city.SignalJunctions()) {
    rotation |= junction.control == SignalControl::LineRotation;
    crossroads |= junction.control == SignalControl::Crossroads;
    EXPECT_GE(junction.approaches.size(), 3u);
    const Junction& j = city.Grid().Junctions()[static_cast<std::size_t>(junction.junction)];
    for (const SignalApproachPlan& approach : junction.approaches) {
      // The stop line is before the junction: the junction's centre lies ahead.
      const glm::vec3 centre{j.centre.x, 0.0f, j.centre.y};
      // Positive when the way from the trigger to the junction's centre agrees with the approach's
      // heading, so traffic crosses the trigger before it enters the junction.
      EXPECT_GT(glm::dot(centre - approach.triggerCentre, approach.heading), 0.0f);
    }
  }
  EXPECT_TRUE(rotation);
  EXPECT_TRUE(crossroads);
}

TEST(CityPlanTest, NoBuildingStandsOnAStreetAndHeightsVary) {
  const CityPlan& city = City();
  ASSERT_GT(city.Buildings().size(), 200u);
  const auto roads = city.Grid().RoadRects();
  // Starting values beyond any real height, so the first building replaces both.
  float lowest = 1e9f;
  float highest = 0.0f;
  bool shops = false;
  for (const BuildingPlan& b : city.Buildings()) {
    for (const GroundRect& road : roads) {
      ASSERT_FALSE(road.Overlaps(b.footprint));
    }
    lowest = std::min(lowest, b.height);
    highest = std::max(highest, b.height);
    shops |= b.shopfront;
  }
  EXPECT_GT(highest - lowest, 20.0f);
  EXPECT_TRUE(shops);
  EXPECT_GT(city.Lights().lamps.size(), 100u);
  EXPECT_FALSE(city.Lights().litAreas.empty());
}

TEST(CityPlanTest, TheTunnelHasAnEntryVolumeAtEachEnd) {
  const TunnelPlan& tunnel = City().Tunnel();
  EXPECT_LT(tunnel.start, tunnel.end);
  // The two entry volumes must be well apart, not both at the same portal.
  const float a = glm::length(tunnel.entries[0].pose.position - tunnel.entries[1].pose.position);
  EXPECT_GT(a, 50.0f);
}

TEST(CityPlanTest, SameDataAndSeedGiveTheSameCityAndAnotherSeedAnother) {
  const CityPlan again(CityMap::Load(kData), 7u);
  const CityPlan other(CityMap::Load(kData), 8u);
  // Has to stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(again.Buildings().size(), City().Buildings().size());
  for (std::size_t i = 0; i < again.Buildings().size(); ++i) {
    // Exact comparison is intended: the same data and seed must repeat the same arithmetic, so no
    // tolerance is allowed.
    EXPECT_EQ(again.Buildings()[i].height, City().Buildings()[i].height);
    EXPECT_EQ(again.Buildings()[i].footprint.min, City().Buildings()[i].footprint.min);
  }
  // A different number of buildings already settles it. The loop runs only while the counts are
  // equal, which keeps its index valid in both lists.
  bool differs = other.Buildings().size() != City().Buildings().size();
  for (std::size_t i = 0; !differs && i < other.Buildings().size(); ++i) {
    differs = other.Buildings()[i].height != City().Buildings()[i].height;
  }
  EXPECT_TRUE(differs);
}

} // namespace
} // namespace citybus
