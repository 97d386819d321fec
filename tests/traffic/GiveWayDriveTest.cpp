#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collision.h"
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

} // namespace
} // namespace citybus
