/*
 * Builds a world's traffic under its root and starts it later, in two separate steps. Attach sets
 * the layers, creates the inactive pool and adds bikes or overtakers; Wire calls it and stores the
 * callbacks through which the level set-up and the density setting reach the pool. Start then
 * wakes the pool, narrows its spawn points to those near the player and runs the pool's own build.
 * Attach has to come first, since Start works on the TrafficPool component it adds and finds the
 * WorldInfo again by walking up from the pool object.
 */
#include "traffic/TrafficScene.h"

#include "driving/GamePlay.h"
#include "driving/LevelInitializer.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "traffic/IgnoreCollision.h"
#include "traffic/JunctionKeeper.h"
#include "traffic/OvertakerStarts.h"
#include "traffic/TrafficAroundViewer.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficStartPoints.h"
#include "traffic/TrafficVehicleTemplates.h"
#include "world/WorldInfo.h"

namespace citybus {

namespace {

void PlaceBikes(SceneObject& group, const WorldInfo& info, Random& random) {
  const int points = static_cast<int>(info.trafficSpawns.size());
  // The test on points keeps Range from being asked for an index into an empty list. Each draw is
  // independent, so two bikes can get the same spawn point.
  for (int i = 0; i < TrafficScene::kBikes && points > 0; ++i) {
    Transform* spawn = info.trafficSpawns[static_cast<std::size_t>(random.Range(0, points))];
    TrafficVehicleTemplates::Bike(group, *spawn, static_cast<std::uint32_t>(i));
  }
}

// Overtakers start on the road behind where the drive starts (OvertakerStarts), clear of the
// spawn points; without a start or a lane graph, on nodes drawn at random.
void PlaceOvertakers(SceneObject& group, const WorldInfo& info, const Transform* start,
                     Random& random) {
  const int nodes = static_cast<int>(info.nodes.size());
  if (nodes == 0) {
    return;
  }
  // -1 means no node chosen yet; if the lane graph cannot be used, every entry keeps it and is
  // drawn at random below.
  std::vector<int> chosen(TrafficScene::kOvertakers, -1);
  // The indices chosen from the lane graph are used on info.nodes further down, so the graph
  // counts only when both have the same size.
  if (start != nullptr && info.lanes != nullptr && info.lanes->Size() == info.nodes.size()) {
    std::vector<glm::vec3> spawns;
    for (const Transform* point : info.trafficSpawns) {
      spawns.push_back(point->Position());
    }
    const std::vector<OvertakerStarts::Wanted> wanted(OvertakerStarts::kWanted.begin(),
                                                      OvertakerStarts::kWanted.end());
    chosen = OvertakerStarts::Behind(
        *info.lanes, info.lanes->NodeAhead(start->Position(), start->Forward(), 30.0f), wanted,
        spawns);
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    // A negative entry falls back to a random node, so every entry still yields a vehicle.
    const int node = chosen[i] >= 0 ? chosen[i] : random.Range(0, nodes);
    TrafficVehicleTemplates::Overtaker(group, *info.nodes[static_cast<std::size_t>(node)],
                                       static_cast<std::uint32_t>(i + 5));
  }
}

// The world the pool stands in: the nearest of its parents with a WorldInfo.
const WorldInfo* WorldOf(SceneObject& poolObject) {
  for (SceneObject* at = &poolObject; at != nullptr; at = at->Parent()) {
    if (const WorldInfo* info = at->GetComponent<WorldInfo>()) {
      return info;
    }
  }
  return nullptr;
}

} // namespace

void TrafficScene::ReadyTriggers(SceneObject& worldRoot) {
  for (Collider* collider : worldRoot.GetComponentsInChildren<Collider>(true)) {
    SceneObject& object = collider->Object();
    if (collider->isTrigger && object.Tag() != "SignalEnemy") {
      object.SetLayer(TrafficLayers::kIgnoreRaycast);
    }
  }
}

void TrafficScene::ReadyObstacles(SceneObject& worldRoot) {
  const SceneObject* colliders = worldRoot.FindChild("Colliders");
  if (colliders == nullptr) {
    return;
  }
  // Only direct children of "Colliders" are visited; anything nested deeper keeps its layer.
  for (const Transform* child : colliders->GetTransform().Children()) {
    SceneObject& solid = child->Object();
    if (solid.Tag() == "Untagged") {
      solid.SetLayer(TrafficLayers::kBackAway);
    }
  }
}

SceneObject& TrafficScene::Attach(Scene& scene, SceneObject& worldRoot, std::uint32_t seed) {
  // Both passes run before the traffic is created under worldRoot, so they change only objects the
  // world already had and not the colliders of its vehicles.
  ReadyTriggers(worldRoot);
  ReadyObstacles(worldRoot);
  SceneObject& traffic = scene.CreateObject("Traffic", &worldRoot);
  SceneObject& poolObject = scene.CreateObject("TrafficPool", &traffic);
  SceneObject& carParent = scene.CreateObject("TrafficCarParent", &traffic);
  poolObject.AddComponent<IgnoreCollision>();
  auto& pool = poolObject.AddComponent<TrafficPool>();
  pool.TrafficCarsPrefabs = TrafficVehicleTemplates::PoolCars(worldRoot.Name() == "Highway");
  pool.TrafficCarParent = &carParent.GetTransform();
  const WorldInfo* info = worldRoot.GetComponent<WorldInfo>();
  if (info != nullptr && info->lanes != nullptr) {
    traffic.AddComponent<JunctionKeeper>().Build(*info->lanes, info->nodes);
  }
  if (info != nullptr) {
    // This is the whole list; Start replaces it with a selection for the player's position.
    pool.PickDrop_TrafficSpawns = info->trafficSpawns;
    // The same seed repeats the same placement. The arithmetic is unsigned, so a large seed wraps
    // around; seed 1 gives 7936.
    Random random(seed * 7919u + 17u);
    if (worldRoot.Name() == "Highway") {
      const SceneObject* start = worldRoot.FindChild("HighwaySpawnPoint");
      PlaceOvertakers(scene.CreateObject("Overtakers", &traffic), *info,
                      start != nullptr ? &start->GetTransform() : nullptr, random);
    } else {
      PlaceBikes(scene.CreateObject("Bikes", &traffic), *info, random);
    }
  }
  poolObject.SetActive(false);
  return poolObject;
}

void TrafficScene::Wire(Scene& scene, SceneObject& worldRoot, std::uint32_t seed,
                        LevelInitializer& setup, GamePlay& game) {
  SceneObject& poolObject = Attach(scene, worldRoot, seed);
  setup.Pool = &poolObject;
  // The callback holds a reference to the pool object, which must therefore outlive it.
  setup.LatStart = [&poolObject](Transform& player, int trafficInPool, int level) {
    Start(poolObject, player, trafficInPool, level);
  };
  // The pool is looked up when the setting changes, not captured here, so a change made while no
  // pool exists is dropped.
  game.setSpawnsOnTrigger = [](int spawns) {
    if (TrafficPool::Instance != nullptr) {
      TrafficPool::Instance->NoOfSpawnsOnTrigger = spawns;
    }
  };
}

void TrafficScene::Start(SceneObject& poolObject, Transform& player, int cars, int level) {
  TrafficPool* pool = poolObject.GetComponent<TrafficPool>();
  if (pool == nullptr) {
    return;
  }
  poolObject.SetActive(true);
  const WorldInfo* info = WorldOf(poolObject);
  if (info != nullptr && !info->trafficSpawns.empty()) {
    std::vector<glm::vec3> positions;
    for (const Transform* point : info->trafficSpawns) {
      positions.push_back(point->Position());
    }
    // The selection is made afresh from the world's full list, so a second start is not limited to
    // the points the first one picked. A count of zero or less leaves the list empty.
    pool->PickDrop_TrafficSpawns.clear();
    for (int index :
         TrafficStartPoints::Around(positions, player.Position(), player.Forward(), cars)) {
      pool->PickDrop_TrafficSpawns.push_back(info->trafficSpawns[static_cast<std::size_t>(index)]);
    }
  }
  // These are set before LatStart so that the build sees the values of this start.
  pool->Player = &player;
  pool->TrafficInPool = cars;
  pool->LatStart(level);
}

void TrafficScene::StartAround(SceneObject& poolObject, Transform& viewer, int cars) {
  // Start returns silently when there is no pool, so the check is repeated here to avoid adding a
  // TrafficAroundViewer with nothing to feed.
  if (poolObject.GetComponent<TrafficPool>() == nullptr) {
    return;
  }
  Start(poolObject, viewer, cars, 0);
  poolObject.AddComponent<TrafficAroundViewer>().viewer = &viewer;
}

} // namespace citybus
