/*
 * Draws a random template for each spawn point, gives the new car the point's position and
 * rotation, and tells its driver which point it used.
 */
#include "traffic/TrafficManager.h"

#include "boot/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace citybus {

void TrafficManager::Start() {
  // A missing level key reads as 1, so an empty store makes no cars.
  if (Prefs().GetInt(SavedKeys::PD_CurrentLevel, 1) == 1 || TrafficVehiclePrefabs.empty()) {
    return;
  }
  Random& random = GetEngine().GetRandom();
  for (Transform* spawn : TrafficSpawns) {
    if (spawn == nullptr) {
      continue;
    }
    const Template& kind = TrafficVehiclePrefabs[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(TrafficVehiclePrefabs.size())))];
    SceneObject& car = Scenes().Instantiate(kind, nullptr);
    car.GetTransform().SetPosition(spawn->Position());
    car.GetTransform().SetRotation(spawn->Rotation());
    if (auto* driver = car.GetComponent<Vehicle_TrafficHandler>()) {
      driver->UsedSpawnPoint = &spawn->Object();
    }
    // Null spawn points were skipped, so an index here may not match TrafficSpawns.
    made.push_back(&car);
  }
}

} // namespace citybus
