#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Template.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class SpawnLinkedList;

// The fixed set of traffic cars of a drive, made once when the level is set up and kept around
// the player's bus: cars too far away wait inactive as free cars until a spawn trigger the bus
// drives into puts them back on the road ahead of it.
class TrafficPool : public Behaviour {
public:
  static inline TrafficPool* Instance = nullptr;

  std::vector<Template> TrafficCarsPrefabs;
  std::vector<Transform*> PickDrop_TrafficSpawns;
  std::vector<SceneObject*> CarsInPool;
  std::vector<int> AvailableCars;
  Transform* Player = nullptr;
  Transform* TrafficCarParent = nullptr;
  int TrafficInPool = 10;
  int MaximumDistanceAtStart = 100; // metres; 20 more is where a car is recycled
  int NoOfSpawnsOnTrigger = 1;

  // A car put on a point where another stands, or just in front of one coming up (whose rays
  // cannot see it while it spawns in, its body off), is hit or holds the other up: such points
  // are left out. Round a still camera the same triggers are passed again and again.
  bool skipTakenPoints = true;
  // The spawn point the build drew to start after (for logs and checks).
  int drawnStart = -1;

  // Makes the cars, places them round-robin on the spawn points and frees those far from the
  // bus. The level is not used.
  void LatStart(int level);
  // The bus, heading along busForward, entered this spawn trigger: free cars go to its points
  // (with skipTakenPoints, only those no car of the pool stands on or near: TrafficPointsInUse).
  void SpawnAtTrigger(const SpawnLinkedList& trigger, const glm::vec3& triggerForward,
                      const glm::vec3& busForward);
  // Every inactive car's index listed once in AvailableCars, no active car's.
  bool InvariantHolds() const;

  void OnDestroy() override;

private:
  void PlaceCar(SceneObject& car, Transform& point);
  std::vector<Transform*> OpenPoints(const std::vector<Transform*>& listed) const;
};

} // namespace citybus
