/*
 * Runs a real TrafficPool in a small physics world and follows its cars from the first placement
 * through triggers, spawn window and recycling. PoolWorld builds the road, the bus marker and the
 * pool; the tests then call SpawnAtTrigger or DisableThisCar, or let time pass. A car's index in
 * CarsInPool is also its number in AvailableCars, so the tests compare that list directly. After
 * most changes they check InvariantHolds, since a car's active state and its place in the free
 * list have to change together.
 */
#include "traffic/TrafficPool.h"

#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "traffic/AISafetyCollider.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPoolRules.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "traffic/Vehicle_TrafficHandler.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// A pool on the test ground: spawn points at the given spots (each heading +z toward a node
// chain of its own), the bus marker at the origin.
struct PoolWorld {
  // The lambda runs while world is being constructed and fills the other members through this, so
  // a test can use pool, player and points as soon as the constructor returns.
  PoolWorld(std::vector<glm::vec3> spots, int cars)
      : world([this, spots, cars](Scene& scene, SceneObject& root) {
          player = &scene.CreateObject("Bus", &root).GetTransform();
          SceneObject& network = scene.CreateObject("Network", &root);
          for (std::size_t i = 0; i < spots.size(); ++i) {
            const glm::vec3 s = spots[i];
            // The nodes run from 6 m to 60 m ahead of the spot, 6 m apart, so a car starts with
            // its first node in front of it.
            auto chain = TrafficTestWorld::Chain(
                scene, network, TrafficTestWorld::Line(s.x, s.z + 6.0f, s.z + 60.0f, 6.0f), true);
            points.push_back(&TrafficTestWorld::Spawn(scene, root, "Spawn_" + std::to_string(i), s,
                                                      0.0f, chain.front()));
          }
          SceneObject& carParent = scene.CreateObject("Cars", &root);
          auto& p = scene.CreateObject("TrafficPool", &root).AddComponent<TrafficPool>();
          p.TrafficCarsPrefabs = {TrafficVehicleTemplates::Car(0, 0),
                                  TrafficVehicleTemplates::Car(1, 1)};
          p.PickDrop_TrafficSpawns = points;
          p.TrafficCarParent = &carParent.GetTransform();
          p.Player = player;
          p.TrafficInPool = cars;
          // Called last, once the prefabs, points, parent, bus marker and pool size are all set.
          p.LatStart(1);
          pool = &p;
        }) {}
  // The index must lie within CarsInPool and the car must carry a handler, because the result is
  // dereferenced unchecked.
  Vehicle_TrafficHandler& Driver(int i) {
    return *pool->CarsInPool[static_cast<std::size_t>(i)]->GetComponent<Vehicle_TrafficHandler>();
  }

  // These members must stay declared before world. Members are initialized in declaration order,
  // so placed after it they would be initialized once the lambda had already filled them, and its
  // results would be lost.
  std::vector<Transform*> points;
  Transform* player = nullptr;
  TrafficPool* pool = nullptr;
  TrafficTestWorld world;
};

TEST(TrafficPoolTest, TheBuildPlacesCarsRoundRobinAndFreesThoseBeyondTheStartDistance) {
  // Distances from the bus: 0, 50, exactly 100, 100.01.
  PoolWorld w({{-30, 0, 0}, {-40, 0, 30}, {0, 0, -100}, {100.01f, 0, 0}}, 10);
  TrafficPool& pool = *w.pool;
  EXPECT_EQ(TrafficPool::Instance, &pool);
  EXPECT_EQ(pool.NoOfSpawnsOnTrigger, 18);
  ASSERT_EQ(pool.CarsInPool.size(), 10u);
  // The start point is drawn when the pool is built, so the expected layout is worked out from
  // drawnStart. Whatever the draw, ten cars on four points put two or three cars on point 3.
  const auto expected = TrafficPoolRules::FirstPlacement(10, 4, pool.drawnStart);
  std::vector<int> free;
  for (int i = 0; i < 10; ++i) {
    Vehicle_TrafficHandler& car = w.Driver(i);
    const int point = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(car.IndexInPool, i);
    EXPECT_EQ(car.UsedSpawnPoint, &w.points[static_cast<std::size_t>(point)]->Object());
    EXPECT_EQ(car.Object().Parent()->Name(), "Cars");
    EXPECT_EQ(car.Object().ActiveSelf(), point != 3) << "car " << i << " at point " << point;
    // Point 3 is the only one past 100 m; the one at exactly 100 m keeps its cars on the road.
    // Collecting in creation order gives the order the free list must have.
    if (point == 3) {
      free.push_back(i);
    }
  }
  // Guards the set-up: the centimetre beyond the limit must survive the float positions, or the
  // case would prove nothing.
  EXPECT_NEAR(glm::distance(w.points[3]->Position(), w.player->Position()), 100.01f, 1e-3f);
  EXPECT_EQ(pool.AvailableCars, free);
  EXPECT_TRUE(pool.InvariantHolds());
}

TEST(TrafficPoolTest, ASpawnTriggerTakesTheOldestFreeCarsAndRecyclingReturnsEachOnce) {
  // Every car starts free: the only spawn point is 130 m from the bus.
  PoolWorld w({{0, 0, 130}}, 3);
  TrafficPool& pool = *w.pool;
  ASSERT_EQ(pool.AvailableCars, (std::vector<int>{0, 1, 2}));
  SpawnLinkedList list;
  Scene& scene = *w.world.engine.Scenes().ActiveScene();
  auto chain =
      TrafficTestWorld::Chain(scene, *w.world.root, TrafficTestWorld::Line(-20, 8, 80, 6), true);
  for (int i = 0; i < 5; ++i) {
    list.ForwardPoints.push_back(
        &TrafficTestWorld::Spawn(scene, *w.world.root, "Forward_" + std::to_string(i),
                                 {-20.0f + 6.0f * i, 0, 0}, 0, chain.front()));
  }
  list.BackwardPoints.push_back(
      &TrafficTestWorld::Spawn(scene, *w.world.root, "Back", {30, 0, 0}, 0, chain.front()));
  // With five forward points and three free cars, this limit is what stops the trigger after two
  // cars.
  pool.NoOfSpawnsOnTrigger = 2;
  // The bus crosses the trigger at right angles: its forward points.
  pool.SpawnAtTrigger(list, {0, 0, 1}, {1, 0, 0});
  EXPECT_EQ(pool.AvailableCars, (std::vector<int>{2}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(w.Driver(i).Object().ActiveSelf());
    EXPECT_EQ(w.Driver(i).UsedSpawnPoint,
              &list.ForwardPoints[static_cast<std::size_t>(i)]->Object());
    // Compared exactly, which works only because no step has run since the car was placed.
    EXPECT_EQ(w.Driver(i).GetTransform().Position(),
              list.ForwardPoints[static_cast<std::size_t>(i)]->Position());
  }
  EXPECT_FALSE(w.Driver(2).Object().ActiveSelf());
  EXPECT_TRUE(pool.InvariantHolds());
  // Lets the placed cars start before one of them is sent back.
  w.world.Steps(5);
  EXPECT_TRUE(w.Driver(0).StartHappened());

  w.Driver(0).DisableThisCar();
  // The second call must change nothing. A car added on every call would make the list 2, 0, 0 and
  // could later be placed twice.
  w.Driver(0).DisableThisCar();
  EXPECT_EQ(pool.AvailableCars, (std::vector<int>{2, 0}));
  EXPECT_TRUE(pool.InvariantHolds());

  // Passing the other way uses the backward points.
  pool.SpawnAtTrigger(list, {0, 0, 1}, {0, 0, -1});
  // Car 2 has waited longest and goes first. The single backward point takes only that car, so car
  // 0 stays free although the limit is 2.
  EXPECT_EQ(pool.AvailableCars, (std::vector<int>{0}));
  EXPECT_EQ(w.Driver(2).UsedSpawnPoint, &list.BackwardPoints[0]->Object());
  EXPECT_TRUE(pool.InvariantHolds());
}

TEST(TrafficPoolTest, ARePlacedCarSpawnsInBehindItsSafetyWindow) {
  PoolWorld w({{-20, 0, 0}, {20, 0, 0}}, 2);
  TrafficPool& pool = *w.pool;
  // One second takes both cars through their start and past their first spawn window, so what
  // follows concerns a car that is used again.
  w.world.Seconds(1.0);
  Vehicle_TrafficHandler& a = w.Driver(0);
  Vehicle_TrafficHandler& b = w.Driver(1);
  ASSERT_TRUE(a.StartHappened());
  ASSERT_TRUE(b.StartHappened());
  b.DisableThisCar();
  ASSERT_EQ(pool.AvailableCars, (std::vector<int>{1}));

  // Back on the road at a clear spot: kinematic, wheels off, the safety trigger on for 0.3 s.
  SpawnLinkedList clear;
  clear.ForwardPoints = {w.points[1]};
  pool.SpawnAtTrigger(clear, {0, 0, 1}, {0, 0, 1});
  ASSERT_TRUE(b.Object().ActiveSelf());
  auto* body = b.Object().GetComponent<RigidBody>();
  EXPECT_TRUE(b.InSpawnWindow());
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(b.WC_BL->enabled);
  EXPECT_FALSE(b.BodyCollider->ActiveSelf());
  EXPECT_TRUE(b.SafetyCollider->Object().ActiveSelf());
  EXPECT_EQ(b.CurrentNode, w.points[1]->Object().GetComponent<Traffic_SpawnPoint>()->FirstNode);
  // The two waits fall either side of the 0.3 s window: 0.2 s is still inside it, 0.4 s is past
  // it.
  w.world.Seconds(0.2);
  EXPECT_TRUE(b.InSpawnWindow());
  w.world.Seconds(0.2);
  EXPECT_FALSE(b.InSpawnWindow());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(b.WC_BL->enabled);
  EXPECT_TRUE(b.BodyCollider->ActiveSelf());
  EXPECT_FALSE(b.SafetyCollider->Object().ActiveSelf());
  // The end of the window must also hand the car back ready to drive, with full torque and no
  // signal braking left over.
  EXPECT_EQ(b.DriveState().CurrentTorque, b.MaxTorque);
  EXPECT_EQ(b.DriveState().BrakeBySignal_val, 0);

  // Put down on top of the other car (a pool that does not leave out taken points): back to the
  // pool inside its window.
  b.DisableThisCar();
  pool.AvailableCars = {1};
  // With skipping on, the point under the other car would be left out and b would never leave the
  // pool, so the overlap could not be tested.
  pool.skipTakenPoints = false;
  SpawnLinkedList onTop;
  Scene& scene = *w.world.engine.Scenes().ActiveScene();
  onTop.ForwardPoints = {&TrafficTestWorld::Spawn(
      scene, *w.world.root, "OnTop", a.GetTransform().Position(), 0.0f, a.CurrentNode)};
  pool.SpawnAtTrigger(onTop, {0, 0, 1}, {0, 0, 1});
  ASSERT_TRUE(b.Object().ActiveSelf());
  // Shorter than the 0.3 s window, so the car must have gone back during the window and not at its
  // end.
  w.world.Seconds(0.28);
  EXPECT_FALSE(b.Object().ActiveSelf());
  EXPECT_TRUE(a.Object().ActiveSelf());
  EXPECT_EQ(pool.AvailableCars, (std::vector<int>{1}));
  EXPECT_TRUE(pool.InvariantHolds());
}

// Round a still camera the same triggers are passed again and again: a car is put only where no
// car of the pool stands on the point or near it.
TEST(TrafficPoolTest, APoolThatSkipsTakenPointsLeavesOutThoseWhereACarStands) {
  for (const bool skip : {false, true}) {
    PoolWorld w({{0, 0, 0}}, 3);
    TrafficPool& pool = *w.pool;
    pool.skipTakenPoints = skip;
    w.world.Seconds(0.5);
    Vehicle_TrafficHandler& standing = w.Driver(0);
    // All three cars share the only point. Sending back 1 and then 2 leaves one car standing and
    // fixes the order of the free list.
    w.Driver(1).DisableThisCar();
    w.Driver(2).DisableThisCar();
    ASSERT_EQ(pool.AvailableCars, (std::vector<int>{1, 2})) << skip;
    // One point under the car that is on the road, one well clear of it.
    Scene& scene = *w.world.engine.Scenes().ActiveScene();
    SpawnLinkedList list;
    // Uses the standing car's position at this moment; no step runs before the trigger, so the
    // point is still under the car.
    list.ForwardPoints = {&TrafficTestWorld::Spawn(scene, *w.world.root, "Taken",
                                                   standing.GetTransform().Position(), 0.0f,
                                                   standing.CurrentNode),
                          &TrafficTestWorld::Spawn(scene, *w.world.root, "Clear", {60, 0, 0}, 0.0f,
                                                   standing.CurrentNode)};
    pool.SpawnAtTrigger(list, {0, 0, 1}, {0, 0, 1});
    // Two cars are free for two points. With skipping, only the clear point is left, so car 1 goes
    // there and car 2 stays free; without it both are placed, car 1 on the taken point.
    if (skip) {
      EXPECT_EQ(pool.AvailableCars, (std::vector<int>{2}));
      EXPECT_EQ(w.Driver(1).UsedSpawnPoint, &list.ForwardPoints[1]->Object());
    } else {
      EXPECT_TRUE(pool.AvailableCars.empty());
      EXPECT_EQ(w.Driver(1).UsedSpawnPoint, &list.ForwardPoints[0]->Object());
    }
    EXPECT_TRUE(pool.InvariantHolds()) << skip;
  }
}

TEST(TrafficPoolTest, ACarOutOfRoadOrFarFromTheBusGoesBackToThePoolOnce) {
  struct Case {
    const char* what;
    std::function<void(PoolWorld&)> arrange;
  };
  const std::vector<Case> cases{
      {"a node that leads nowhere",
       [](PoolWorld& w) {
         // Clearing the links makes the car's current node a dead end, and moving it to 4 m ahead
         // lets the car reach it within the time allowed below.
         Transform* node = w.Driver(0).CurrentNode;
         node->Object().GetComponent<Traffic_Node>()->NextNodes.clear();
         node->SetPosition(w.Driver(0).GetTransform().Position() + glm::vec3(0, 0, 4));
       }},
      {"no node to steer to", [](PoolWorld& w) { w.Driver(0).CurrentNode = nullptr; }},
      {"120 m from the bus",
       [](PoolWorld& w) {
         // Exactly the recycling distance. The bus is set off to the side, so driving on along z
         // only increases the distance.
         w.player->SetPosition(w.Driver(0).GetTransform().Position() + glm::vec3(120.0f, 0, 0));
       }},
  };
  for (const Case& c : cases) {
    PoolWorld w({{0, 0, 0}}, 1);
    // The car must be running and on the road before the case disturbs it; otherwise its absence
    // later would prove nothing.
    w.world.Steps(3);
    ASSERT_TRUE(w.Driver(0).Object().ActiveSelf()) << c.what;
    c.arrange(w);
    w.world.Seconds(4.0);
    EXPECT_FALSE(w.Driver(0).Object().ActiveSelf()) << c.what;
    // Comparing the whole list also catches a car that was returned twice.
    EXPECT_EQ(w.pool->AvailableCars, (std::vector<int>{0})) << c.what;
  }
}

TEST(TrafficPoolTest, ACarNearTheBusKeepsDriving) {
  PoolWorld w({{0, 0, 0}}, 1);
  w.player->SetPosition({60.0f, 0, 0});
  w.world.Seconds(3.0);
  EXPECT_TRUE(w.Driver(0).Object().ActiveSelf());
  // Being active is not enough: a car that stood still for the three seconds would fail here.
  EXPECT_GT(w.Driver(0).GetTransform().Position().z, 3.0f);
  EXPECT_TRUE(w.pool->AvailableCars.empty());
}

} // namespace
} // namespace citybus
