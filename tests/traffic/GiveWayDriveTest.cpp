#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWheel.h"
#include "traffic/JunctionKeeper.h"
#include "traffic/JunctionTestGraph.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "traffic/Traffic_SpawnPoint.h"
#include "traffic/Vehicle_TrafficHandler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::JunctionTestGraph;
using testing::TrafficTestWorld;

// Counts the car's touches with other traffic vehicles.
class Touches : public Behaviour {
public:
  int count = 0;
  void OnCollisionEnter(const Collision& collision) override {
    if (collision.object != nullptr && collision.object->Tag() == "TrafficVehicle") {
      ++count;
    }
  }
};

struct Crossroads {
  // Hatchbacks on the approaches `ways`, all `out` metres from the middle, every one going
  // straight on; the right of way is kept when `keeper`.
  Crossroads(const std::vector<int>& ways, float out, bool keeper)
      : graph(60.0f, false), world([&](Scene& scene, SceneObject& root) {
          const std::vector<Transform*> nodes = graph.Build(scene, root);
          if (keeper) {
            root.AddComponent<JunctionKeeper>().Build(graph.lanes, nodes);
          }
          for (int way : ways) {
            const glm::vec3 h = JunctionTestGraph::Heading(way);
            const glm::vec3 at = JunctionTestGraph::Right(way) * JunctionTestGraph::kLane - h * out;
            const float yaw = glm::degrees(std::atan2(h.x, h.z));
            // The first node ahead of the car on its approach.
            int first = graph.approach[way];
            while (glm::dot(graph.lanes.Node(first).position - at, h) < 1.0f) {
              first = graph.lanes.Node(first).next.front();
            }
            Transform& spawn =
                TrafficTestWorld::Spawn(scene, root, "Spawn" + std::to_string(way), at, yaw,
                                        nodes[static_cast<std::size_t>(first)]);
            SceneObject& car = scene.GetEngine().Scenes().Instantiate(
                TrafficVehicleTemplates::Car(0, static_cast<std::uint32_t>(way), false), &root);
            car.SetName("Car" + std::to_string(way));
            car.GetTransform().SetPosition(spawn.Position());
            car.GetTransform().SetRotation(spawn.Rotation());
            car.GetComponent<Vehicle_TrafficHandler>()->UsedSpawnPoint = &spawn.Object();
            cars.push_back({&car, &car.AddComponent<Touches>(), way});
          }
        }) {}

  struct Car {
    SceneObject* object;
    Touches* touches;
    int way;
  };
  // Runs until every car is 20 m past the middle (or `seconds` are up); the touches meanwhile.
  int Run(double seconds) {
    for (int step = 0; step < static_cast<int>(seconds * 50.0); ++step) {
      world.Steps(1);
      if (AllThrough()) {
        break;
      }
    }
    int touches = 0;
    for (const Car& car : cars) {
      touches += car.touches->count;
    }
    return touches;
  }
  bool Through(const Car& car) const {
    return glm::dot(car.object->GetTransform().Position(), JunctionTestGraph::Heading(car.way)) >
           20.0f;
  }
  bool AllThrough() const {
    for (const Car& car : cars) {
      if (!Through(car)) {
        return false;
      }
    }
    return true;
  }

  JunctionTestGraph graph;
  std::vector<Car> cars;
  TrafficTestWorld world;
};

// Two cars that reach a crossroads together on crossing ways: left to their rays they run into
// each other; with the right of way one waits and follows the other through.
TEST(GiveWayDriveTest, CarsOnCrossingWaysPassOneAfterTheOtherWithoutTouching) {
  using Way = JunctionTestGraph::Way;
  {
    Crossroads blind({Way::North, Way::East}, 40.0f, false);
    EXPECT_GT(blind.Run(20.0), 0) << "without the right of way the two cars should meet";
  }
  Crossroads kept({Way::North, Way::East}, 40.0f, true);
  EXPECT_EQ(kept.Run(30.0), 0);
  EXPECT_TRUE(kept.AllThrough());
}

// Four cars reach the crossroads at the same moment, each crossing two of the others' ways:
// nobody waits for good, nobody touches.
TEST(GiveWayDriveTest, AFourWayStandoffClearsWithEveryCarThrough) {
  using Way = JunctionTestGraph::Way;
  for (float out : {30.0f, 45.0f}) {
    SCOPED_TRACE(out);
    Crossroads all({Way::North, Way::East, Way::South, Way::West}, out, true);
    EXPECT_EQ(all.Run(60.0), 0);
    for (const Crossroads::Car& car : all.cars) {
      EXPECT_TRUE(all.Through(car)) << car.object->Name() << " still short of the way out";
    }
  }
}

// A car turning right out of the crossroads sweeps its rays over the lane beside its way out,
// where a car stands that has nothing to do with it: it drives on through and touches nothing.
// One standing in its way out still stops it.
TEST(GiveWayDriveTest, ACarTurningThroughStopsOnlyForWhatStandsInItsWay) {
  using Way = JunctionTestGraph::Way;
  for (const bool inTheWay : {false, true}) {
    SCOPED_TRACE(inTheWay ? "in the way" : "beside the way");
    JunctionTestGraph graph(60.0f, true);
    Vehicle_TrafficHandler* turning = nullptr;
    Vehicle_TrafficHandler* standing = nullptr;
    std::vector<Transform*> nodes;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      nodes = graph.Build(scene, root);
      root.AddComponent<JunctionKeeper>().Build(graph.lanes, nodes);
      // Only the right turn is left to the turning car, before it draws its way.
      auto& next = nodes[static_cast<std::size_t>(graph.entry[Way::North])]
                       ->Object()
                       .GetComponent<Traffic_Node>()
                       ->NextNodes;
      const Transform* right =
          nodes[static_cast<std::size_t>(graph.arcFirst[Way::North][Way::East])];
      std::erase_if(next, [&](Transform* t) { return t != right; });
      auto place = [&](const glm::vec3& at, float yaw, int first, const char* name) {
        Transform& spawn = TrafficTestWorld::Spawn(scene, root, std::string(name) + "Spawn", at,
                                                   yaw, nodes[static_cast<std::size_t>(first)]);
        SceneObject& car = scene.GetEngine().Scenes().Instantiate(
            TrafficVehicleTemplates::Car(0, 1, false), &root);
        car.SetName(name);
        car.GetTransform().SetPosition(spawn.Position());
        car.GetTransform().SetRotation(spawn.Rotation());
        auto* driver = car.GetComponent<Vehicle_TrafficHandler>();
        driver->UsedSpawnPoint = &spawn.Object();
        return driver;
      };
      // Northbound, just short of its entry, its only way a right turn to the east.
      const int entry = graph.entry[Way::North];
      turning = place(JunctionTestGraph::Right(Way::North) * JunctionTestGraph::kLane +
                          glm::vec3(0, 0, -JunctionTestGraph::kEdge - 6.0f),
                      0.0f, entry, "Turning");
      // Beside the way out: westbound on the east arm, 14 m out. In the way: on the way out.
      const float lane = inTheWay ? -JunctionTestGraph::kLane : JunctionTestGraph::kLane;
      standing = place({JunctionTestGraph::kEdge + 6.0f, 0.0f, lane}, inTheWay ? 90.0f : -90.0f,
                       inTheWay ? graph.exit[Way::East] : graph.entry[Way::West], "Standing");
    });
    ASSERT_EQ(nodes[static_cast<std::size_t>(graph.entry[Way::North])]
                  ->Object()
                  .GetComponent<Traffic_Node>()
                  ->NextNodes.size(),
              1u);
    auto& touches = turning->Object().AddComponent<Touches>();
    world.Steps(1);
    standing->SetEnabled(false);
    for (PhysicsWheel* wheel :
         {standing->WC_BL, standing->WC_BR, standing->WC_FL, standing->WC_FR}) {
      wheel->brakeTorque = 20000.0f;
    }
    world.Seconds(20.0);
    const float east = turning->GetTransform().Position().x;
    if (inTheWay) {
      EXPECT_LT(east, standing->GetTransform().Position().x - 3.0f);
      EXPECT_EQ(touches.count, 0);
    } else {
      EXPECT_GT(east, 30.0f) << "the turning car stood for a car beside its way";
      EXPECT_EQ(touches.count, 0);
    }
  }
}

} // namespace
} // namespace citybus
