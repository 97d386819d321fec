/*
 * Checks which solids ReadyObstacles puts on the back-away layer and how an overtaking vehicle
 * reacts to one in front of it. Both tests build a small world through a callback, call
 * ReadyObstacles once the solids exist, and read the result straight after construction.
 */
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficScene.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// A world's solids as the builders make them: boxes under "Colliders", the ground tagged.
SceneObject& Solid(Scene& scene, SceneObject& parent, const std::string& tag, glm::vec3 at) {
  SceneObject& solid = scene.CreateObject("Collider", &parent);
  solid.SetTag(tag);
  solid.GetTransform().SetPosition(at);
  // The box is 2 high and raised by 1, so it stands on the given position instead of being centred
  // on it.
  solid.AddComponent<BoxCollider>(glm::vec3(4.0f, 2.0f, 0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
  return solid;
}

TEST(TrafficObstaclesTest, BarriersAndWallsAreWhatOvertakersBackAwayFromAndTheGroundIsNot) {
  SceneObject* barrier = nullptr;
  SceneObject* ground = nullptr;
  SceneObject* elsewhere = nullptr;
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    SceneObject& colliders = scene.CreateObject("Colliders", &root);
    barrier = &Solid(scene, colliders, "Untagged", {0, 0, 50});
    ground = &Solid(scene, colliders, "Grounds", {0, -1, 80});
    // Has the same tag as the barrier but a different parent, which shows that the tag alone does
    // not decide the layer.
    elsewhere = &Solid(scene, root, "Untagged", {0, 0, 120});
    TrafficScene::ReadyObstacles(root);
  });
  EXPECT_EQ(barrier->Layer(), TrafficLayers::kBackAway);
  EXPECT_NE(ground->Layer(), TrafficLayers::kBackAway);
  EXPECT_NE(elsewhere->Layer(), TrafficLayers::kBackAway);
}

// An overtaker that has run its nose up to a barrier backs off it rather than push on into it.
TEST(TrafficObstaclesTest, AnOvertakerCloseToABarrierBacksAwayFromIt) {
  struct Case {
    float gap;
    bool reverses;
  };
  // The gaps bracket the reach of the reaction: 5.9 still reverses, 6.1 drives on.
  for (const Case c : {Case{0.3f, true}, Case{5.9f, true}, Case{6.1f, false}}) {
    Vehicle_Traffic_OverTake* fast = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      auto nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 0, 200, 10));
      fast = TrafficVehicleTemplates::Overtaker(root, *nodes[0], 0)
                 .GetComponent<Vehicle_Traffic_OverTake>();
      SceneObject& colliders = scene.CreateObject("Colliders", &root);
      const glm::vec3 sensor = fast->FrontMiddleSensor->Position();
      // The box is 0.5 deep, so adding half of that puts its near face exactly the gap away from
      // the sensor: for 0.3 the centre lies 0.55 ahead.
      Solid(scene, colliders, "Untagged", {sensor.x, 0.0f, sensor.z + c.gap + 0.25f});
      TrafficScene::ReadyObstacles(root);
    });
    EXPECT_EQ(fast->Reversing, c.reverses) << c.gap;
    EXPECT_FALSE(fast->isOverTaking) << c.gap;
    // Backing away uses the full torque with its sign turned, not a reduced one.
    EXPECT_FLOAT_EQ(fast->PhysicsWheels[2]->motorTorque,
                    c.reverses ? -fast->MaxTorque : fast->MaxTorque)
        << c.gap;
  }
}

} // namespace
} // namespace citybus
