#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// A standing box whose topmost object carries `tag`, with its near face `gap` metres ahead of
// the point `from` along +z.
SceneObject& BlockAhead(Scene& scene, const std::string& tag, glm::vec3 from, float gap,
                        SceneObject* parent = nullptr) {
  SceneObject& top = scene.CreateObject("Block_" + tag, parent);
  top.SetTag(tag);
  SceneObject& shell = scene.CreateObject("Shell", &top);
  top.GetTransform().SetPosition({from.x, 0.0f, from.z + gap + 1.0f});
  shell.AddComponent<BoxCollider>(glm::vec3(2.0f, 2.0f, 2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  return top;
}

TEST(BikeAndOvertakerTest, ABikeBrakesForAVehicleUnderFiveMetresAndOnlyCoastsAtFive) {
  struct Case {
    float gap;
    bool brakes;
  };
  for (const Case c : {Case{4.9f, true}, Case{5.0f, false}}) {
    Bike_TrafficHandler* bike = nullptr;
    SceneObject* block = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      auto nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 8, 80, 8), true);
      Transform& spawn = TrafficTestWorld::Spawn(scene, root, "BikeSpawn", {0, 0, 0}, 0, nodes[0]);
      bike = TrafficVehicleTemplates::Bike(root, spawn, 0).GetComponent<Bike_TrafficHandler>();
      // Rays from the sensor at exactly the gap: the sensor stands ahead of the origin.
      const glm::vec3 sensor = bike->FrontMiddleSensor->Position();
      block = &BlockAhead(scene, "Player", sensor, c.gap);
    });
    // The first step saw it from where the bike stands.
    EXPECT_TRUE(bike->isSlowingDown) << c.gap;
    EXPECT_EQ(bike->isBraking, c.brakes) << c.gap;
    EXPECT_FLOAT_EQ(bike->CurrentTorque(), 0.0f) << c.gap;
    EXPECT_FLOAT_EQ(bike->PhysicsWheels[0]->brakeTorque, c.brakes ? bike->MaxTorque : 0.0f)
        << c.gap;
    EXPECT_FLOAT_EQ(bike->PhysicsWheels[3]->brakeTorque, c.brakes ? bike->MaxTorque : 0.0f)
        << c.gap;
    EXPECT_EQ(bike->BackLights[0]->ActiveSelf(), c.brakes) << c.gap;
    // The vehicle goes: a second after the last sighting the bike rides on, capped at 30.
    block->SetActive(false);
    world.Seconds(1.1);
    EXPECT_FALSE(bike->isBraking);
    EXPECT_FALSE(bike->isSlowingDown);
    EXPECT_FLOAT_EQ(bike->MaxSpeed, 30.0f);
    EXPECT_FLOAT_EQ(bike->PhysicsWheels[0]->brakeTorque, 0.0f);
    EXPECT_FALSE(bike->BackLights[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(bike->CurrentTorque(), bike->MaxTorque);
  }
}

TEST(BikeAndOvertakerTest, ABikeWaitsFiveSecondsAtAStopNodeThenRidesOn) {
  Bike_TrafficHandler* bike = nullptr;
  std::vector<Transform*> nodes;
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 10, 120, 10));
    nodes[0]->Object().GetComponent<Traffic_Node>()->Stop = true;
    Transform& spawn = TrafficTestWorld::Spawn(scene, root, "BikeSpawn", {0, 0, 0}, 0, nodes[0]);
    bike = TrafficVehicleTemplates::Bike(root, spawn, 0).GetComponent<Bike_TrafficHandler>();
  });
  int step = 0;
  while (!bike->isBraking && step++ < 500) {
    world.Steps(1);
  }
  ASSERT_TRUE(bike->isBraking);
  EXPECT_EQ(bike->CurrentNode, nodes[0]);
  world.Seconds(4.8);
  EXPECT_TRUE(bike->isBraking);
  EXPECT_TRUE(bike->BackLights[0]->ActiveSelf());
  world.Seconds(0.4);
  EXPECT_FALSE(bike->isBraking);
  EXPECT_EQ(bike->CurrentNode, nodes[1]);
  world.Seconds(3.0);
  EXPECT_NE(bike->CurrentNode, nodes[0]);
  EXPECT_FALSE(bike->isBraking);
  EXPECT_GT(bike->GetTransform().Position().z, 12.0f);
}

TEST(BikeAndOvertakerTest, AVehicleAtTheEndOfItsRoadStopsAndLeavesTheRoad) {
  Bike_TrafficHandler* bike = nullptr;
  Vehicle_Traffic_OverTake* fast = nullptr;
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    auto a = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 10, 30, 10));
    Transform& spawn = TrafficTestWorld::Spawn(scene, root, "BikeSpawn", {0, 0, 0}, 0, a[0]);
    bike = TrafficVehicleTemplates::Bike(root, spawn, 0).GetComponent<Bike_TrafficHandler>();
    auto b = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(20, 0, 40, 10));
    fast =
        TrafficVehicleTemplates::Overtaker(root, *b[0], 0).GetComponent<Vehicle_Traffic_OverTake>();
  });
  world.Seconds(15.0);
  EXPECT_TRUE(bike->RoadEnded());
  EXPECT_TRUE(fast->RoadEnded());
  EXPECT_FALSE(bike->Object().ActiveSelf());
  EXPECT_FALSE(fast->Object().ActiveSelf());
  EXPECT_LT(bike->GetTransform().Position().z, 40.0f);
  EXPECT_LT(fast->GetTransform().Position().z, 80.0f);
}

TEST(BikeAndOvertakerTest, AnOvertakerSwervesLeftPastAVehicleAndBacksOffWhenTooClose) {
  struct Case {
    float gap;
    bool reverses;
  };
  for (const Case c : {Case{10.0f, false}, Case{2.9f, true}}) {
    Vehicle_Traffic_OverTake* fast = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      auto nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 0, 200, 10));
      fast = TrafficVehicleTemplates::Overtaker(root, *nodes[0], 0)
                 .GetComponent<Vehicle_Traffic_OverTake>();
      BlockAhead(scene, "TrafficVehicle", fast->FrontMiddleSensor->Position(), c.gap);
    });
    // The first step met it.
    EXPECT_EQ(fast->Reversing, c.reverses) << c.gap;
    EXPECT_EQ(fast->isOverTaking, !c.reverses) << c.gap;
    // Passing: 8 degrees to the left; backing off: toward its node again.
    EXPECT_EQ(fast->SteerInput == -8.0f, !c.reverses) << c.gap;
    EXPECT_FLOAT_EQ(fast->PhysicsWheels[0]->steerAngle, fast->SteerInput) << c.gap;
    EXPECT_FLOAT_EQ(fast->PhysicsWheels[2]->motorTorque,
                    c.reverses ? -fast->MaxTorque : fast->MaxTorque)
        << c.gap;
  }
}

// In the worlds the traffic hangs under the world's root and the bus under the level's parent:
// the riders see them there too.
TEST(BikeAndOvertakerTest, BikesAndOvertakersSeeVehiclesThatHangUnderOtherObjects) {
  for (const std::string tag : {"TrafficVehicle", "Player"}) {
    Bike_TrafficHandler* bike = nullptr;
    Vehicle_Traffic_OverTake* fast = nullptr;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      auto nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 0, 200, 10));
      Transform& spawn = TrafficTestWorld::Spawn(scene, root, "BikeSpawn", {0, 0, 0}, 0, nodes[0]);
      bike = TrafficVehicleTemplates::Bike(root, spawn, 0).GetComponent<Bike_TrafficHandler>();
      BlockAhead(scene, tag, bike->FrontMiddleSensor->Position(), 8.0f, &root);
      SceneObject& far = scene.CreateObject("FarSide", &root);
      far.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
      auto lane = TrafficTestWorld::Chain(scene, far, TrafficTestWorld::Line(40, 0, 240, 10));
      fast = TrafficVehicleTemplates::Overtaker(far, *lane[0], 0)
                 .GetComponent<Vehicle_Traffic_OverTake>();
      BlockAhead(scene, tag, fast->FrontMiddleSensor->Position(), 8.0f, &far);
    });
    EXPECT_TRUE(bike->isSlowingDown) << tag;
    EXPECT_FLOAT_EQ(bike->CurrentTorque(), 0.0f) << tag;
    EXPECT_TRUE(fast->isOverTaking) << tag;
    EXPECT_FLOAT_EQ(fast->SteerInput, Vehicle_Traffic_OverTake::kSwerveAngle) << tag;
  }
}

// After a swerve an overtaker runs a lane or two beside its nodes: one it has gone by counts as
// reached, so it does not turn round on the road to chase it.
TEST(BikeAndOvertakerTest, AnOvertakerTakesTheNextNodeAfterOneItWentBy) {
  struct Case {
    const char* what;
    glm::vec3 at; // where the overtaker stands, heading +z; its node stands at (0, 0, 20)
    bool nextTaken;
  };
  const std::vector<Case> cases{
      {"gone by, a lane and a half aside", {6.0f, 0.0f, 26.0f}, true},
      {"gone by, just inside the reach", {0.0f, 0.0f, 31.9f}, true},
      {"ahead of it, a lane and a half aside", {6.0f, 0.0f, 14.0f}, false},
      {"gone by, but beyond the reach", {9.0f, 0.0f, 29.0f}, false},
  };
  for (const Case& c : cases) {
    Vehicle_Traffic_OverTake* fast = nullptr;
    std::vector<Transform*> nodes;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 0, 200, 20));
      fast = TrafficVehicleTemplates::Overtaker(root, *nodes[0], 0)
                 .GetComponent<Vehicle_Traffic_OverTake>();
      fast->GetTransform().SetPosition(c.at);
      fast->CurrentNode = nodes[1];
    });
    EXPECT_EQ(fast->CurrentNode, c.nextTaken ? nodes[2] : nodes[1]) << c.what;
  }
}

// A bike that crept past its node while it waited to go takes the next one: steering for a node
// straight behind it, it would ride on away from it for good.
TEST(BikeAndOvertakerTest, ABikeTakesTheNextNodeAfterOneItWentBy) {
  struct Case {
    const char* what;
    float z; // where the bike stands on the line, heading +z; its node stands at z = 20
    bool nextTaken;
  };
  const std::vector<Case> cases{
      {"gone by 6 m", 26.0f, true},
      {"gone by, just inside the reach", 29.9f, true},
      {"within reach ahead of it", 16.0f, true},
      {"ahead of it, out of reach", 14.0f, false},
      {"gone by, beyond the reach", 30.5f, false},
  };
  for (const Case& c : cases) {
    Bike_TrafficHandler* bike = nullptr;
    std::vector<Transform*> nodes;
    TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
      nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 0, 200, 20));
      Transform& spawn =
          TrafficTestWorld::Spawn(scene, root, "BikeSpawn", {0, 0, c.z}, 0, nodes[1]);
      bike = TrafficVehicleTemplates::Bike(root, spawn, 0).GetComponent<Bike_TrafficHandler>();
    });
    EXPECT_EQ(bike->CurrentNode, c.nextTaken ? nodes[2] : nodes[1]) << c.what;
  }
}

TEST(BikeAndOvertakerTest, AnOvertakerKeepsSwervingUntilItMeetsSomethingElse) {
  Vehicle_Traffic_OverTake* fast = nullptr;
  SceneObject* car = nullptr;
  SceneObject* wall = nullptr;
  TrafficTestWorld world([&](Scene& scene, SceneObject& root) {
    auto nodes = TrafficTestWorld::Chain(scene, root, TrafficTestWorld::Line(0, 0, 200, 10));
    fast = TrafficVehicleTemplates::Overtaker(root, *nodes[0], 0)
               .GetComponent<Vehicle_Traffic_OverTake>();
    car = &BlockAhead(scene, "TrafficVehicle", fast->FrontMiddleSensor->Position(), 12.0f);
    wall = &BlockAhead(scene, "Untagged", fast->FrontMiddleSensor->Position(), 12.0f);
    wall->SetActive(false);
  });
  world.Steps(1);
  ASSERT_TRUE(fast->isOverTaking);
  car->SetActive(false);
  world.Steps(3);
  EXPECT_TRUE(fast->isOverTaking); // nothing in sight: it keeps to its swerve
  EXPECT_FLOAT_EQ(fast->SteerInput, -8.0f);
  wall->GetTransform().SetPosition(fast->FrontMiddleSensor->Position() + glm::vec3(0, -1, 10));
  wall->SetActive(true);
  world.Steps(2);
  EXPECT_FALSE(fast->isOverTaking);
  EXPECT_NE(fast->SteerInput, -8.0f);
}

} // namespace
} // namespace citybus
