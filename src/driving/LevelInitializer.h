#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Template.h"

#include <functional>
#include <vector>

namespace citybus {

class Transform;

// Turns the mode and weather chosen in the menu into a ready level, once, when the driving
// scene is created: the right world, a copy of the chosen bus handed to GamePlay, the cameras
// on it, its start pose, the mode's controller and the traffic around it.
class LevelInitializer : public Behaviour {
public:
  static inline LevelInitializer* Instance = nullptr;
  static constexpr int kLastPose = 14;

  SceneObject* Highway = nullptr;
  SceneObject* City = nullptr;
  Transform* HighwaySpawnPoint = nullptr;
  Transform* FreeRunSpawnPoint = nullptr;
  std::vector<SceneObject*> LevelsPositions;
  std::vector<Template> Cars; // in the garage's bus order
  Transform* CarsParent = nullptr;
  // The traffic pool's object and its start (LatStart with the pool's Player and
  // TrafficInPool); both unset until traffic is in the scene.
  SceneObject* Pool = nullptr;
  std::function<void(Transform& player, int trafficInPool, int level)> LatStart;
  int TrafficInPool = 10;
  SceneObject* challengeModeController = nullptr;
  SceneObject* pickandDropController = nullptr;
  int level = 0;
  // The bus spawned for this level.
  SceneObject* Bus = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Traffic vehicles for a free or long-route drive in a weather: 10, 15 or 20.
  static int TrafficForWeather(int weather);

private:
  void SpawnBus(int bus);
  void PickAndDropStart(int weather);
  void RoadStart(Transform* spawnPoint, int weather);
  void StartTrafficPool(int levelValue);
  void PlaceBus(const Transform& pose);
  void FitCameras();
};

} // namespace citybus
