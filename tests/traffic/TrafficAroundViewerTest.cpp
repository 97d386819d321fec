#include "traffic/TrafficAroundViewer.h"

#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficVehicleTemplates.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TrafficTestWorld;

// A viewer at the origin, a pool whose three cars all start free far away, and two spawn
// triggers: one near the viewer whose backward points lie round it and whose forward points lie
// far off, and one beyond the viewer's reach whose points lie round it too.
struct ViewerWorld {
  ViewerWorld()
      : world([this](Scene& scene, SceneObject& root) {
          viewer = &scene.CreateObject("Viewer", &root).GetTransform();
          auto point = [&](glm::vec3 at) {
            auto chain = TrafficTestWorld::Chain(
                scene, root, TrafficTestWorld::Line(at.x, at.z + 6.0f, at.z + 30.0f, 6.0f));
            return &TrafficTestWorld::Spawn(scene, root, "Spawn", at, 0.0f, chain.front());
          };
          near = {point({0, 0, 20}), point({8, 0, 40})};
          far = {point({0, 0, 200}), point({8, 0, 220})};
          beyond = {point({-8, 0, 30})};
          SceneObject& reachable = scene.CreateObject("Reachable", &root);
          reachable.SetTag("SpawnPoint");
          reachable.GetTransform().SetPosition({0, 0, -50});
          auto& a = reachable.AddComponent<SpawnLinkedList>();
          a.ForwardPoints = far;
          a.BackwardPoints = near;
          SceneObject& distant = scene.CreateObject("Distant", &root);
          distant.SetTag("SpawnPoint");
          distant.GetTransform().SetPosition({0, 0, 400});
          distant.AddComponent<SpawnLinkedList>().ForwardPoints = beyond;
          SceneObject& poolObject = scene.CreateObject("TrafficPool", &root);
          pool = &poolObject.AddComponent<TrafficPool>();
          pool->TrafficCarsPrefabs = {TrafficVehicleTemplates::Car(0, 0)};
          pool->PickDrop_TrafficSpawns = far;
          pool->Player = viewer;
          pool->TrafficInPool = 3;
          pool->LatStart(0);
          feeder = &poolObject.AddComponent<TrafficAroundViewer>();
          feeder->viewer = viewer;
        }) {}

  Transform* viewer = nullptr;
  std::vector<Transform*> near;
  std::vector<Transform*> far;
  std::vector<Transform*> beyond;
  TrafficPool* pool = nullptr;
  TrafficAroundViewer* feeder = nullptr;
  TrafficTestWorld world;
};

TEST(TrafficAroundViewerTest, APassFillsThePointsNearestTheViewerFromTheTriggersInReach) {
  ViewerWorld w;
  // The first pass ran when the feeder started; every car began free and two now stand on the
  // near points, in order; the trigger out of reach placed nothing.
  ASSERT_EQ(w.pool->AvailableCars.size(), 1u);
  for (std::size_t k = 0; k < w.near.size(); ++k) {
    const SceneObject& car = *w.pool->CarsInPool[k];
    EXPECT_TRUE(car.ActiveSelf()) << k;
    EXPECT_LT(glm::distance(car.GetTransform().Position(), w.near[k]->Position()), 0.5f) << k;
  }
  EXPECT_FALSE(w.pool->CarsInPool[2]->ActiveSelf());
  EXPECT_TRUE(w.pool->InvariantHolds());
}

TEST(TrafficAroundViewerTest, TheMeanDistanceOfNoPointsIsFartherThanAnything) {
  ViewerWorld w;
  EXPECT_NEAR(TrafficAroundViewer::MeanDistance(w.near, glm::vec3(0.0f)),
              (20.0f + glm::length(glm::vec3(8, 0, 40))) / 2.0f, 0.01f);
  EXPECT_GT(TrafficAroundViewer::MeanDistance({}, glm::vec3(0.0f)), 1e9f);
}

} // namespace
} // namespace citybus
