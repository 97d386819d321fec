#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficTuning.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "traffic/Vehicle_TrafficHandler.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// The lanes either side of a street's centre line are this far apart.
constexpr float kLaneWidth = 3.5f;

// A car of `kind` standing at `at`, heading along +z (or -z when `north` is false), driving to
// the nodes of `lane`.
Vehicle_TrafficHandler& Place(Scene& scene, SceneObject& root, int kind, bool highway,
                              const std::vector<Transform*>& lane, glm::vec3 at, bool north,
                              const char* name) {
  Transform& spawn = TrafficTestWorld::Spawn(scene, root, std::string(name) + "Spawn", at,
                                             north ? 0.0f : 180.0f, lane.front());
  SceneObject& car =
      scene.GetEngine().Scenes().Instantiate(TrafficVehicleTemplates::Car(kind, 1, highway), &root);
  car.SetName(name);
  car.GetTransform().SetPosition(spawn.Position());
  car.GetTransform().SetRotation(spawn.Rotation());
  auto& driver = *car.GetComponent<Vehicle_TrafficHandler>();
  driver.UsedSpawnPoint = &spawn.Object();
  return driver;
}

// Every side ray of every kind, in town and on the highway, ends inside the car's own lane.
TEST(TrafficSideRaysTest, SideRaysStayInTheCarsOwnLane) {
  for (bool highway : {false, true}) {
    for (int kind = 0; kind < TrafficTuning::kCarKinds; ++kind) {
      Vehicle_TrafficHandler* car = nullptr;
      TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
        const auto lane =
            TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 10, 90, 10));
        car = &Place(scene, root, kind, highway, lane, {0, 0, 0}, true, "Car");
      });
      for (const Transform* sensor : {car->F_LeftSensor, car->F_RightSensor}) {
        const glm::vec3 end = sensor->Position() + sensor->Forward() * car->SensorLength;
        EXPECT_LE(std::abs(end.x), TrafficTuning::kSideRayReach + 0.01f)
            << TrafficTuning::Car(kind).name << (highway ? " on the highway" : " in town");
      }
    }
  }
}

// Two cars of a kind meet in the lanes either side of the centre line, both standing, their
// fronts `gap` metres apart along the street: each drives on past the other rather than holding
// for the other's body.
TEST(TrafficSideRaysTest, OncomingCarsSideBySideDriveOnPastEachOther) {
  for (int kind = 0; kind < TrafficTuning::kCarKinds; ++kind) {
    for (float gap : {2.0f, 5.0f, 8.0f}) {
      Vehicle_TrafficHandler* north = nullptr;
      Vehicle_TrafficHandler* south = nullptr;
      TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
        const auto up =
            TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 10, 120, 10));
        auto downPoints = TrafficTestWorld::Line(-kLaneWidth, -110, 0, 10);
        std::reverse(downPoints.begin(), downPoints.end());
        const auto down = TrafficTestWorld::Chain(scene, root, downPoints);
        north = &Place(scene, root, kind, false, up, {0, 0, 0}, true, "North");
        const float z = gap + north->BodyCollider->GetComponent<BoxCollider>()->size.z;
        south = &Place(scene, root, kind, false, down, {-kLaneWidth, 0, z}, false, "South");
      });
      const float northFrom = north->GetTransform().Position().z;
      const float southFrom = south->GetTransform().Position().z;
      world.Seconds(5.0);
      const std::string what = std::string(TrafficTuning::Car(kind).name) + " " +
                               std::to_string(static_cast<int>(gap)) + " m apart";
      EXPECT_GT(north->GetTransform().Position().z - northFrom, 15.0f) << what;
      EXPECT_GT(southFrom - south->GetTransform().Position().z, 15.0f) << what;
    }
  }
}

} // namespace
} // namespace citybus
