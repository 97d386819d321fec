/*
 * Prepares the driving scene as it wakes: it shows the map, spawns the chosen bus, places it for
 * the mode, fits the cameras and starts the traffic. Mode and weather come from AdsManager and are
 * both 0 without one. The bus is spawned first because placement, cameras and traffic all work on
 * it. GamePlay's instance has to be set by then, or the bus is not handed to it and the camera fit
 * is skipped.
 */
#include "driving/LevelInitializer.h"

#include "ads/AdsManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "presentation/DrivingCameras.h"
#include "presentation/garageOrbit.h"

#include <algorithm>

namespace citybus {

int LevelInitializer::TrafficForWeather(int weather) {
  return weather == 2 ? 20 : (weather == 1 ? 15 : 10);
}

void LevelInitializer::Awake() {
  Instance = this;
  const int mode = AdsManager::Instance != nullptr ? AdsManager::Instance->Mode : 0;
  const int weather = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  if (mode == 0) {
    if (Highway != nullptr) {
      Highway->SetActive(true);
    }
  } else if (City != nullptr) {
    City->SetActive(true);
  }
  // The same reading as the garage's, so a bus the list lacks is bus 0 here too (logged there).
  SpawnBus(Cars.empty() ? 0 : SavedValues::SelectedVehicle(Prefs(), static_cast<int>(Cars.size())));
  if (mode == 2) {
    PickAndDropStart(weather);
  } else if (mode == 1) {
    if (challengeModeController != nullptr) {
      challengeModeController->SetActive(true);
    }
    SimpleCarController* car = GamePlay::instance ? GamePlay::instance->_currentCar : nullptr;
    if (car != nullptr && car->OvertakeCollider != nullptr) {
      car->OvertakeCollider->SetActive(true);
    }
    RoadStart(FreeRunSpawnPoint, weather);
  } else if (mode == 0) {
    RoadStart(HighwaySpawnPoint, weather);
  }
  // Comes after the placement, so the camera rigs are attached to a bus already standing at its
  // start.
  FitCameras();
  if (AudioSystem* audio = GetEngine().Services().audio) {
    // Sound runs only when the stored value is exactly 1; any other value pauses it.
    audio->SetPaused(Prefs().GetInt(SavedKeys::SoundEnabled) != 1);
  }
}

void LevelInitializer::OnDestroy() {
  // A newer initializer may already have taken Instance over, and its pointer must survive this
  // one's end.
  if (Instance == this) {
    Instance = nullptr;
  }
}

void LevelInitializer::SpawnBus(int bus) {
  if (Cars.empty()) {
    Log::For("driving")->error("{}: no bus models to spawn", Object().Path());
    return;
  }
  Bus = &Scenes().Instantiate(Cars[static_cast<std::size_t>(bus)],
                              CarsParent != nullptr ? &CarsParent->Object() : nullptr);
  Bus->SetName("Bus");
  auto* car = Bus->GetComponent<SimpleCarController>();
  if (car != nullptr) {
    car->FindWorldParts();
  }
  GamePlay* game = GamePlay::instance;
  if (game == nullptr) {
    return;
  }
  game->_currentCar = car;
  // With camIndex still at its initial 0, this one step moves from orbit to follow, so the drive
  // opens in the follow view.
  game->ChangeCamera();
}

void LevelInitializer::FitCameras() {
  GamePlay* game = GamePlay::instance;
  if (game == nullptr || game->_currentCar == nullptr || game->MainCam == nullptr ||
      game->OrbitCam == nullptr) {
    return;
  }
  // The follow and orbit rigs trail the placed bus; the orbit looks at it.
  DrivingCameras::Attach(*game->MainCam, *game->OrbitCam, *game->_currentCar);
  if (auto* orbit = game->OrbitCam->GetComponentInChildren<garageOrbit>(true)) {
    orbit->target = &Bus->GetTransform();
  }
}

void LevelInitializer::PickAndDropStart(int weather) {
  if (pickandDropController != nullptr) {
    pickandDropController->SetActive(true);
  }
  const int entry = Prefs().GetInt(GamePlay::LevelKey(weather), 1);
  // Entries count from 1 and poses from 0: entry 3 uses pose 2, and entries past the last pose
  // share that last one.
  level = entry - 1;
  const int last = std::min(kLastPose, static_cast<int>(LevelsPositions.size()) - 1);
  int pose = std::min(level, last);
  if (pose < 0) {
    // An entry below 1 cannot come from the menu; it starts on the first pose.
    Log::For("driving")->warn("level entry {} has no start pose; starting on pose 1", entry);
    pose = 0;
  }
  // With no poses, last is -1 and pose ends at 0; this test then fails and the bus stays where it
  // was spawned.
  if (pose >= 0 && pose < static_cast<int>(LevelsPositions.size()) &&
      LevelsPositions[static_cast<std::size_t>(pose)] != nullptr) {
    PlaceBus(LevelsPositions[static_cast<std::size_t>(pose)]->GetTransform());
  }
  // Passes the entry, not the zero-based level. TrafficInPool keeps its present value here; only
  // RoadStart derives it from the weather.
  StartTrafficPool(entry);
}

void LevelInitializer::RoadStart(Transform* spawnPoint, int weather) {
  if (GamePlay::instance != nullptr && GamePlay::instance->MainCam != nullptr) {
    Transform& cam = GamePlay::instance->MainCam->GetTransform();
    // Puts the camera 20 units up with no rotation; glm takes w first, so 1, 0, 0, 0 is the
    // identity.
    cam.SetPosition({0.0f, 20.0f, 0.0f});
    cam.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  if (spawnPoint != nullptr) {
    PlaceBus(*spawnPoint);
  }
  TrafficInPool = TrafficForWeather(weather);
  StartTrafficPool(1);
}

void LevelInitializer::PlaceBus(const Transform& pose) {
  if (Bus == nullptr) {
    return;
  }
  Bus->GetTransform().SetPosition(pose.Position());
  Bus->GetTransform().SetRotation(pose.Rotation());
}

void LevelInitializer::StartTrafficPool(int levelValue) {
  if (Pool == nullptr || Bus == nullptr) {
    return;
  }
  // The pool is activated before LatStart receives the placed bus; with LatStart unset, activation
  // is all that happens.
  Pool->SetActive(true);
  if (LatStart) {
    LatStart(Bus->GetTransform(), TrafficInPool, levelValue);
  }
}

} // namespace citybus
