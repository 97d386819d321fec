/*
 * Builds the cars inside LatStart, then reuses them whenever SpawnAtTrigger runs. A car is known
 * by its index in CarsInPool, and AvailableCars holds the indices of the inactive ones.
 * TrafficPoolRules decides placement, which cars start free and which free car goes to which
 * point; the code here applies those answers to the scene objects. LatStart has to come first,
 * since before it there are no cars to hand out.
 */
#include "traffic/TrafficPool.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPointsInUse.h"
#include "traffic/TrafficPoolRules.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace citybus {

void TrafficPool::LatStart(int /*level*/) {
  Instance = this;
  AvailableCars = {};
  if (PickDrop_TrafficSpawns.empty() || TrafficCarsPrefabs.empty()) {
    Log::For("traffic")->error("{}: the pool needs spawn points and car templates; no traffic",
                               Object().Path());
    NoOfSpawnsOnTrigger = 18;
    return;
  }
  Random& random = GetEngine().GetRandom();
  const int points = static_cast<int>(PickDrop_TrafficSpawns.size());
  drawnStart = random.Range(0, points);
  const std::vector<int> placement =
      TrafficPoolRules::FirstPlacement(TrafficInPool, points, drawnStart);
  SceneObject* parent = TrafficCarParent != nullptr ? &TrafficCarParent->Object() : nullptr;
  for (int i = 0; i < TrafficInPool; ++i) {
    const Template& kind = TrafficCarsPrefabs[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(TrafficCarsPrefabs.size())))];
    SceneObject& car = Scenes().Instantiate(kind, parent);
    auto* driver = car.GetComponent<Vehicle_TrafficHandler>();
    if (driver != nullptr) {
      driver->Player = Player;
      driver->IndexInPool = i;
    }
    PlaceCar(car, *PickDrop_TrafficSpawns[static_cast<std::size_t>(placement[i])]);
    // Pushed in loop order onto an empty list, so the car's place here equals its IndexInPool and
    // the number listed in AvailableCars.
    CarsInPool.push_back(&car);
    // Measured after PlaceCar, since the distance depends on the point given. Without a player it
    // counts as 0.
    const float distance =
        Player == nullptr ? 0.0f : glm::distance(car.GetTransform().Position(), Player->Position());
    if (TrafficPoolRules::StartsFree(distance, static_cast<float>(MaximumDistanceAtStart))) {
      // Switching off and listing go together; one without the other would break InvariantHolds.
      car.SetActive(false);
      AvailableCars.push_back(i);
    }
  }
  NoOfSpawnsOnTrigger = 18;
}

void TrafficPool::PlaceCar(SceneObject& car, Transform& point) {
  car.GetTransform().SetPosition(point.Position());
  car.GetTransform().SetRotation(point.Rotation());
  if (auto* driver = car.GetComponent<Vehicle_TrafficHandler>()) {
    driver->UsedSpawnPoint = &point.Object();
  }
}

void TrafficPool::SpawnAtTrigger(const SpawnLinkedList& trigger, const glm::vec3& triggerForward,
                                 const glm::vec3& busForward) {
  const std::vector<Transform*>& listed =
      TrafficPoolRules::UsesForwardPoints(busForward, triggerForward) ? trigger.ForwardPoints
                                                                      : trigger.BackwardPoints;
  // Filtered before cars are taken, so the count covers open points only and p.point indexes this
  // list, not the trigger's own.
  const std::vector<Transform*> points = skipTakenPoints ? OpenPoints(listed) : listed;
  const auto placed = TrafficPoolRules::TakeForPoints(
      AvailableCars, static_cast<int>(points.size()), NoOfSpawnsOnTrigger);
  for (const TrafficPoolRules::Placement& p : placed) {
    Transform* point = points[static_cast<std::size_t>(p.point)];
    if (p.car < 0 || p.car >= static_cast<int>(CarsInPool.size()) || point == nullptr) {
      Log::For("traffic")->error("{}: free car {} or its spawn point is missing; skipped",
                                 Object().Path(), p.car);
      continue;
    }
    SceneObject& car = *CarsInPool[static_cast<std::size_t>(p.car)];
    // Moved while still inactive, so the car is not switched on at the place it was last left.
    PlaceCar(car, *point);
    car.SetActive(true);
  }
}

std::vector<Transform*> TrafficPool::OpenPoints(const std::vector<Transform*>& listed) const {
  std::vector<glm::vec3> at;
  for (const Transform* point : listed) {
    // A null point still takes a slot, so the indices that come back fit `listed`; SpawnAtTrigger
    // skips it later.
    at.push_back(point != nullptr ? point->Position() : glm::vec3(0.0f));
  }
  std::vector<glm::vec3> cars;
  for (const SceneObject* car : CarsInPool) {
    // Free cars keep their old positions while inactive and must not block a point.
    if (car->ActiveSelf()) {
      cars.push_back(car->GetTransform().Position());
    }
  }
  std::vector<Transform*> open;
  for (int i : TrafficPointsInUse::Open(at, cars)) {
    open.push_back(listed[static_cast<std::size_t>(i)]);
  }
  return open;
}

bool TrafficPool::InvariantHolds() const {
  std::vector<bool> active;
  active.reserve(CarsInPool.size());
  for (const SceneObject* car : CarsInPool) {
    active.push_back(car->ActiveSelf());
  }
  return TrafficPoolRules::Consistent(AvailableCars, active);
}

void TrafficPool::OnDestroy() {
  // If another pool has since become Instance, it stays in place.
  if (Instance == this) {
    Instance = nullptr;
  }
}

} // namespace citybus
