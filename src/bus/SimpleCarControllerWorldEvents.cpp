// The bus meeting the world: stations and their grades, kneeling, doors, collisions against the
// level's allowance, event, spawn and finish points, lights, station cameras and the bus's
// sounds around pauses.
#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "boot/SavedKeys.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "modes/PassengerTicketSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Label.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/TrafficPool.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

namespace citybus {
namespace {

// The largest offset for each grade, applied to x and z separately. They must stay in rising
// order, since GradeStop tests the tightest first.
constexpr float kPerfect = 0.5f;
constexpr float kGood = 1.5f;
constexpr float kAverage = 2.5f;
// Much higher than the driving drags, so that a finished bus soon loses its speed.
constexpr float kFinishDrag = 3.0f;
constexpr float kDoorSlide = 1.1f; // m the door leaf slides back
constexpr float kDoorSeconds = 0.6f;

// Lets callers switch optional parts without checking first; a null object is ignored.
void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

// Writes to the Label on the row's child of that index. A missing row, child or label leaves
// everything as it was, so an incomplete panel does no harm.
void SetText(SceneObject* row, std::size_t child, const std::string& text) {
  if (row == nullptr || row->GetTransform().Children().size() <= child) {
    return;
  }
  if (auto* label = row->GetTransform().Children()[child]->Object().GetComponent<Label>()) {
    label->text = text;
  }
}

SceneObject* Named(SceneObject& root, const char* path) {
  return root.FindChild(path);
}

} // namespace

// The worse of the two offsets decides, which makes each zone a square rather than a circle;
// height is ignored. Offsets of 0.3 in x and 1.2 in z miss Perfect and give Good, and 3 on either
// axis gives None.
SimpleCarController::StopGrade SimpleCarController::GradeStop(const glm::vec3& station,
                                                              const glm::vec3& bus) {
  const float dx = std::abs(bus.x - station.x);
  const float dz = std::abs(bus.z - station.z);
  if (dz <= kPerfect && dx <= kPerfect) {
    return StopGrade::Perfect;
  }
  if (dz <= kGood && dx <= kGood) {
    return StopGrade::Good;
  }
  if (dz <= kAverage && dx <= kAverage) {
    return StopGrade::Average;
  }
  return StopGrade::None;
}

const char* SimpleCarController::GradeName(StopGrade grade) {
  switch (grade) {
  case StopGrade::Perfect:
    return "PERFECT STOP";
  case StopGrade::Good:
    return "GOOD STOP";
  case StopGrade::Average:
    return "AVERAGE STOP";
  default:
    return "OFF THE MARK";
  }
}

void SimpleCarController::FindWorldParts() {
  SceneObject& root = Object();
  // Noted before the loop fills the member: only a collider found here is switched off below,
  // while one the template supplied keeps its state.
  const bool overtakeFound = OvertakeCollider == nullptr;
  const std::pair<SceneObject**, const char*> parts[] = {{&ReverseLights, "Lights/ReverseLights"},
                                                         {&BrakeLights, "Lights/BrakeLights"},
                                                         {&LeftLights, "Lights/LeftLights"},
                                                         {&RightLights, "Lights/RightLights"},
                                                         {&HeadLights, "Lights/HeadLights"},
                                                         {&OvertakeCollider, "OvertakeCollider"},
                                                         {&HoodCam, "HoodCam"}};
  for (const auto& [member, path] : parts) {
    if (*member == nullptr) {
      *member = Named(root, path);
    }
  }
  if (overtakeFound && OvertakeCollider != nullptr) {
    // Inactive until a mode that counts overtakes switches it on.
    OvertakeCollider->SetActive(false);
  }
  // The missing camera marks a first visit, so a later call does not switch off a hood view in
  // use.
  if (HoodCam != nullptr && HoodCam->GetComponent<Camera>() == nullptr) {
    HoodCam->AddComponent<Camera>().fieldOfView = 70.0f;
    HoodCam->SetActive(false);
  }
  FindPickCams();
  AddDoorStates();
}

void SimpleCarController::FindPickCams() {
  // A filled list is kept, so calling again adds no camera twice.
  if (!PickCams.empty()) {
    return;
  }
  SceneObject* holder = Named(Object(), "PickCams");
  if (holder == nullptr) {
    return;
  }
  // The point the cameras look at; a bus without a "Doors" child uses a point one unit above its
  // origin.
  const glm::vec3 door = Named(Object(), "Doors") != nullptr
                             ? Named(Object(), "Doors")->GetTransform().localPosition
                             : glm::vec3(0.0f, 1.0f, 0.0f);
  for (Transform* cam : holder->GetTransform().Children()) {
    SceneObject& object = cam->Object();
    if (object.GetComponent<Camera>() == nullptr) {
      // Looking at the door from the kerb, drawn over whatever view was on.
      const glm::vec3 gaze = door - cam->localPosition;
      // The left-handed look-at turns the camera's +z axis towards the door.
      cam->localRotation = glm::quatLookAtLH(glm::normalize(gaze), {0, 1, 0});
      auto& camera = object.AddComponent<Camera>();
      camera.depth = 10.0f;
      camera.fieldOfView = 55.0f;
      object.SetActive(false);
    }
    // Children that already carry a camera are listed as well, with their own direction and
    // settings untouched.
    PickCams.push_back(cam);
  }
}

// Makes sure the door animator has an open and a close state for the selected bus. It takes the
// animator already set, then one on the doors, then a new one, and builds simple sliding clips
// only if the states are missing.
void SimpleCarController::AddDoorStates() {
  SceneObject* doors = Named(Object(), "Doors");
  if (doors == nullptr) {
    return;
  }
  if (DoorAnimator == nullptr) {
    DoorAnimator = doors->GetComponent<Animator>();
  }
  if (DoorAnimator == nullptr) {
    DoorAnimator = &doors->AddComponent<Animator>();
  }
  int bus = Prefs().GetInt(SavedKeys::SelectedVehicle);
  // Held to the table as CarIndex is, so the state names made here match those OpenDoors and
  // CloseDoors play.
  if (CurrentBusSetting::Instance != nullptr && !CurrentBusSetting::Instance->Buses.empty()) {
    bus = std::clamp(bus, 0, static_cast<int>(CurrentBusSetting::Instance->Buses.size()) - 1);
  }
  // State names count from 1: bus 0 uses "opendoor1" and "closedoor1".
  const std::string k = std::to_string(bus + 1);
  // A model with its own door clips keeps them, and a repeated call stops here as well.
  if (DoorAnimator->HasState("opendoor" + k)) {
    return;
  }
  if (doors->FindChild("Leaf") == nullptr) {
    // A plain leaf for a model that has none: a dark panel that slides back along the side.
    SceneObject& leaf = doors->GetScene().CreateObject("Leaf", doors);
    leaf.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({0.06f, 2.0f, 1.1f})),
                                    std::make_shared<Material>(glm::vec4(0.1f, 0.12f, 0.14f, 1)));
  }
  // The leaf's present position is taken as shut, so this must run while the door is closed.
  const glm::vec3 shut = doors->FindChild("Leaf")->GetTransform().localPosition;
  const glm::vec3 open = shut + glm::vec3(0.02f, 0.0f, -kDoorSlide);
  AnimationClip opening(kDoorSeconds);
  opening.Position("Leaf", {{0.0f, shut}, {kDoorSeconds, open}}, Interpolation::EaseInOut);
  // The same two poses in reverse, so closing starts exactly where opening ended.
  AnimationClip closing(kDoorSeconds);
  closing.Position("Leaf", {{0.0f, open}, {kDoorSeconds, shut}}, Interpolation::EaseInOut);
  DoorAnimator->AddState("opendoor" + k, opening);
  DoorAnimator->AddState("closedoor" + k, closing);
}

// Sorts the trigger by its object's tag. Event and finish points are destroyed on contact, so they
// act once; a spawn point stays and is remembered for testSpawning.
void SimpleCarController::OnTriggerEnter(Collider& other) {
  SceneObject& object = other.Object();
  const std::string& tag = object.Tag();
  if (tag == "EventPoint") {
    // Copied because the event is sent after the object has been handed to Destroy.
    const std::string name = object.Name();
    Scenes().Destroy(object);
    if (Analytics* analytics = GetEngine().Services().analytics) {
      analytics->CustomEvent("P" + name);
    }
  } else if (tag == "FinishPoint") {
    Scenes().Destroy(object);
    Parking_FinishLevel();
  } else if (tag == "SpawnPoint") {
    // Reset so that testSpawning acts again for this trigger; its first run raises the count and
    // the next one stops the timer.
    spawncount = 0;
    currentobjectCollider = &other;
    InvokeRepeating("testSpawning", 0.0f, kSpawnPeriod, [this] { testSpawning(); });
  }
}

void SimpleCarController::testSpawning() {
  // The second run, 8 seconds after the first, ends here and cancels the repetition, so one entry
  // spawns one batch.
  if (spawncount > 0) {
    CancelInvoke("testSpawning");
    return;
  }
  ++spawncount;
  // The traffic pool places its free cars at the trigger's points; without a pool in the
  // scene there is nothing to place.
  if (TrafficPool::Instance == nullptr || currentobjectCollider == nullptr ||
      currentobjectCollider->IsDead()) {
    return;
  }
  // The pool gets both the trigger's and the bus's forward directions along with the list of
  // points.
  if (const auto* list = currentobjectCollider->Object().GetComponent<SpawnLinkedList>()) {
    TrafficPool::Instance->SpawnAtTrigger(*list, currentobjectCollider->GetTransform().Forward(),
                                          GetTransform().Forward());
  }
}

// Checked for as long as the bus is inside, not just on entry, because a bus may roll in fast and
// only then drop below 10 km/h.
void SimpleCarController::OnTriggerStay(Collider& other) {
  if (other.Object().Tag() != "BusStation" || CurrentSpeed >= kStationSpeed) {
    return;
  }
  StationStop(other.Object());
}

// Serves a station: grades the stop, counts and shows the grade, then opens the doors. A stop off
// the mark is served too; it just adds to no count.
void SimpleCarController::StationStop(SceneObject& station) {
  const glm::vec3 s = station.GetTransform().Position();
  const glm::vec3 b = GetTransform().Position();
  const StopGrade grade = GradeStop(s, b);
  switch (grade) {
  case StopGrade::Perfect:
    Log::Game("BusStation Trasformation: " + glm::to_string(s) +
              "Bus Transformation : " + glm::to_string(b));
    break;
  case StopGrade::Good:
    Log::Game("Good");
    break;
  case StopGrade::Average:
    Log::Game("Not Perfect");
    break;
  default:
    break;
  }
  CountGrade(grade);
  GamePlay* game = GamePlay::instance;
  if (game != nullptr) {
    // The distance shown is the larger axis offset, the one that decided the grade: 0.3 and 1.2
    // show 1.2.
    game->ShowStopGrade(GradeName(grade), std::max(std::abs(b.x - s.x), std::abs(b.z - s.z)));
    game->EnablePickCam();
  }
  OpenDoors();
  // Gone before the next physics step, so the station is served once.
  Scenes().Destroy(station);
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleFootSteps(true);
    audio->PlayDoorOpen();
  }
}

void SimpleCarController::CountGrade(StopGrade grade) {
  // The graded stops make the trip's parking reward.
  PassengerTicketSystem* tickets = PassengerTicketSystem::instance;
  if (tickets == nullptr) {
    return;
  }
  // At most one of the three counters goes up; None matches no line and changes nothing.
  tickets->PerfectCount += grade == StopGrade::Perfect ? 1 : 0;
  tickets->GoodCount += grade == StopGrade::Good ? 1 : 0;
  tickets->AverageCount += grade == StopGrade::Average ? 1 : 0;
}

// The held paddles are released so that the bus does not go on steering, and the body becomes
// kinematic so that forces cannot move it at the stop. CloseDoors must follow, or the bus stays
// fixed.
void SimpleCarController::OpenDoors() {
  if (GamePlay* game = GamePlay::instance) {
    game->Left = false;
    game->Right = false;
  }
  if (DoorAnimator != nullptr) {
    DoorAnimator->Play("opendoor" + std::to_string(CarIndex + 1));
  }
  if (r_body != nullptr) {
    r_body->isKinematic = true;
  }
}

void SimpleCarController::CloseDoors() {
  if (DoorAnimator != nullptr) {
    DoorAnimator->Play("closedoor" + std::to_string(CarIndex + 1));
  }
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleFootSteps(false);
  }
  // Gives the body back to the physics, undoing what OpenDoors did.
  if (r_body != nullptr) {
    r_body->isKinematic = false;
  }
}

// Each call flips between the two heights. Damping is seven times the resting value during the
// move, and BusSitInvoke puts it back when the end is reached.
void SimpleCarController::BusSit() {
  isBusSit = !isBusSit;
  WC_damper = 7.0f * WC_actualdamper;
  InvokeRepeating("BusSitInvoke", 0.0f, kSitPeriod, [this] { BusSitInvoke(); });
}

void SimpleCarController::BusSitInvoke() {
  float t = WC_targetDistance;
  bool done = false;
  if (isBusSit) {
    if (t < 1.0f) {
      t += kSitStep;
    } else {
      // Sets the exact end value, since repeated additions of 0.05 can land slightly beside it.
      t = 1.0f;
      done = true;
    }
  } else if (t > 0.5f) {
    t -= kSitStep;
  } else {
    t = 0.5f;
    done = true;
  }
  // Done before the spring is written below, so the last write already carries the normal damping.
  if (done) {
    WC_damper = WC_actualdamper;
    CancelInvoke("BusSitInvoke");
  }
  WC_targetDistance = t;
  if (WheelColl_BL == nullptr) {
    return;
  }
  WC_suspensionSpring = SuspensionSpring{WheelColl_BL->suspensionSpring.spring, WC_damper, t};
  // All four wheels get the same spring here, whereas GetInput writes only the front pair.
  for (PhysicsWheel* wheel : {WheelColl_BL, WheelColl_BR, WheelColl_FL, WheelColl_FR}) {
    if (wheel != nullptr) {
      wheel->suspensionSpring = WC_suspensionSpring;
    }
  }
}

// Ignores contacts below 10 km/h, contacts with the ground and those within the grace time after a
// counted collision. The sound therefore plays only for a collision that CountCollision goes on to
// judge.
void SimpleCarController::OnCollisionEnter(const Collision& collision) {
  GamePlay* game = GamePlay::instance;
  if (game == nullptr || CurrentSpeed < kCollisionSpeed || collision.object == nullptr ||
      collision.object->Tag() == "Grounds" || !game->CanCollide) {
    return;
  }
  if (AudioManager* audio = AudioManager::instance) {
    audio->Accident();
  }
  CountCollision();
}

void SimpleCarController::CountCollision() {
  // Dereferenced unchecked because OnCollisionEnter has already returned if there is no GamePlay.
  GamePlay& game = *GamePlay::instance;
  // With 3 allowed, the first three collisions are counted and start the grace time, and the
  // fourth fails the level. With 0 allowed the first one fails it.
  if (game.CollisionAmountDone < game.CollisionAmountAllowed) {
    game.CanCollide = false;
    ++game.CollisionAmountDone;
    Invoke("Allow_CanCollide", kCollisionGrace, [this] { Allow_CanCollide(); });
    game.CrashOccur();
    return;
  }
  if (game.CollisionAmountDone == game.CollisionAmountAllowed) {
    game.LevelFailed();
  }
}

void SimpleCarController::Allow_CanCollide() {
  // Checked again because this runs two seconds later, when the instance may be gone.
  if (GamePlay::instance != nullptr) {
    GamePlay::instance->CanCollide = true;
  }
}

// The part both kinds of finish share: stops the engine sound, swaps the driving canvas for the
// completion panel, shows the grades and raises the pause event.
void SimpleCarController::EndLevelDisplay() {
  GamePlay* game = GamePlay::instance;
  if (AudioManager* audio = AudioManager::instance) {
    audio->Engine(false);
  }
  if (game != nullptr) {
    Show(game->GamePlayCanvas, false);
    Show(game->CompletePanel, true);
    game->ShowStationGrades();
    game->PauseEvent();
  }
}

// The mode decides what is saved: 2 updates the unlocks and pays the trip, another non-zero mode
// only pays, and 0 or no AdsManager does neither. The inner block closes the transaction before
// the sounds are paused.
void SimpleCarController::FinishLevel() {
  EndLevelDisplay();
  if (r_body != nullptr) {
    r_body->drag = kFinishDrag;
  }
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleFootSteps(false);
  }
  const AdsManager* ads = AdsManager::Instance;
  {
    // The unlocks, the weather and the trip's coins of one finish are saved together or not at
    // all.
    PreferenceStore::Transaction finish(Prefs());
    if (ads != nullptr && ads->Mode == 2) {
      FinishPickAndDrop(ads->Weather);
    }
    if (GamePlay::instance != nullptr) {
      GamePlay::instance->PriorityAd();
    }
    if (ads != nullptr && ads->Mode != 0) {
      PayTrip();
    }
  }
  PauseAllSounds();
}

// Records a finished pick-and-drop level. It may unlock the next level of the same weather, and
// the last level of a weather opens the next weather instead of merely moving on.
void SimpleCarController::FinishPickAndDrop(int weather) {
  // The offset is subtracted from the saved level number to get the level within its weather, and
  // `last` is the final level there.
  struct Weather {
    const char* levelKey;
    int offset;
    const char* unlockKey;
    int last;
  };
  static constexpr Weather kWeathers[] = {
      {SavedKeys::PD_CurrentLevel, 0, SavedKeys::LevelsUnlocked_s, 15},
      {SavedKeys::PD_CurrentLevel_N, 4, SavedKeys::LevelsUnlocked_night, 10},
      {SavedKeys::PD_CurrentLevel_S, 5, SavedKeys::LevelsUnlocked_snow, 10}};
  // Keeps the table index valid; the bound has to follow the number of entries.
  if (weather < 0 || weather > 2) {
    return;
  }
  const Weather& w = kWeathers[weather];
  PreferenceStore& prefs = Prefs();
  // For weather 1, a saved 7 becomes level 3.
  const int L = prefs.GetInt(w.levelKey) - w.offset;
  if (Analytics* analytics = GetEngine().Services().analytics) {
    analytics->LevelComplete("PickDrop", L);
  }
  // Only finishing the newest unlocked level moves the unlock on: level 3 with 3 unlocked gives 4,
  // while replaying level 2 then changes nothing.
  if (L >= prefs.GetInt(w.unlockKey)) {
    prefs.SetInt(w.unlockKey, prefs.GetInt(w.unlockKey) + 1);
  }
  if (L != w.last) {
    return;
  }
  GamePlay* game = GamePlay::instance;
  // Weather 2 has none after it, so its last level shows the congratulations panel and opens
  // nothing.
  if (weather == 2) {
    Show(game != nullptr ? game->CompleteCongratesPanel : nullptr, true);
    return;
  }
  prefs.SetInt(weather == 0 ? SavedKeys::NightWeather : SavedKeys::SnowWeather, 1);
  if (game != nullptr) {
    Show(game->WeatherLevelsPanel, true);
    if (game->CurrentWeather != nullptr) {
      game->CurrentWeather->text = weather == 0 ? "tolvan city routes" : "modern city routes";
    }
    if (game->NextWeather != nullptr) {
      game->NextWeather->text = weather == 0 ? "modern city routes" : "snowy city routes";
    }
  }
}

// Adds the trip and parking coins to the saved balance, then fills in the completion panel. Saving
// comes first, so the coins are paid even where no GamePlay exists to show them.
void SimpleCarController::PayTrip() {
  const PassengerTicketSystem* tickets = PassengerTicketSystem::instance;
  // Without a ticket system both amounts are 0 and the balance is written back unchanged.
  const int earned = tickets != nullptr ? tickets->TotalEarnedCoins : 0;
  const int parking = tickets != nullptr ? tickets->TotalEarnedCoinsByParking : 0;
  // A balance of 500 with 40 earned and 10 for parking becomes 550.
  const int balance = Prefs().GetInt(SavedKeys::Coins) + earned + parking;
  Prefs().SetInt(SavedKeys::Coins, balance);
  RemainingCoins = balance;
  GamePlay* game = GamePlay::instance;
  if (game == nullptr) {
    return;
  }
  if (game->CompletePaneLTitle != nullptr) {
    game->CompletePaneLTitle->text = "LEVEL COMPLETE";
  }
  Show(game->_challengeReward, false);
  Show(game->ParkingReward_, true);
  Show(game->TripReward_, true);
  if (game->TextMore_ != nullptr) {
    game->TextMore_->Object().SetActive(true);
    game->TextMore_->text = std::to_string(earned + parking);
  }
  // The amount goes into the row's second child; SetText skips a row built differently.
  SetText(game->TripReward_, 1, std::to_string(earned));
  SetText(game->ParkingReward_, 1, std::to_string(parking));
}

void SimpleCarController::Parking_FinishLevel() {
  EndLevelDisplay();
  if (r_body != nullptr) {
    r_body->isKinematic = false;
    r_body->isKinematic = true;
    r_body->drag = kFinishDrag;
  }
  PreferenceStore& prefs = Prefs();
  const int L = prefs.GetInt(SavedKeys::Parking_CurrentLevel);
  if (Analytics* analytics = GetEngine().Services().analytics) {
    analytics->LevelComplete("Parking", L);
  }
  // The limit of 9 keeps the unlock from passing 10. Level 9 with 9 unlocked gives 10, a replay of
  // level 4 then leaves it, and level 10 shows the congratulations panel.
  if (L <= 9 && L >= prefs.GetInt(SavedKeys::Parking_LevelsUnlocked_s)) {
    prefs.SetInt(SavedKeys::Parking_LevelsUnlocked_s,
                 prefs.GetInt(SavedKeys::Parking_LevelsUnlocked_s) + 1);
  } else if (L == 10 && GamePlay::instance != nullptr) {
    Show(GamePlay::instance->CompleteCongratesPanel, true);
  }
  PauseAllSounds();
}

void SimpleCarController::TogglePickCam(bool flag) {
  if (PickCams.empty()) {
    return;
  }
  if (flag) {
    // The choice is kept in pickCamindex so that the later call with false switches off the same
    // camera.
    pickCamindex = GetEngine().GetRandom().Range(0, static_cast<int>(PickCams.size()));
    PickCams[static_cast<std::size_t>(pickCamindex)]->Object().SetActive(true);
  } else if (pickCamindex >= 0 && pickCamindex < static_cast<int>(PickCams.size())) {
    PickCams[static_cast<std::size_t>(pickCamindex)]->Object().SetActive(false);
  }
}

// Silences the held sounds but leaves isBrakeSoundOn as it is, because ResumeAllSounds reads it to
// know what to restart. The music is switched the opposite way, on here and off on resuming.
void SimpleCarController::PauseAllSounds() {
  AudioManager* audio = AudioManager::instance;
  if (audio == nullptr) {
    return;
  }
  if (isBrakeSoundOn) {
    audio->ToggleBrakeSound(false);
  }
  if (audio->isReverseSoundOn) {
    audio->ToggleReverseSound(false);
  }
  if (audio->isIndicatorSoundOn) {
    audio->ToggleIndicatorSound(false);
  }
  audio->ToggleHorn(false);
  audio->ToggleAmbient(false);
  audio->ToggleAmbientInternal(false);
  audio->ToggleMusic(true);
}

void SimpleCarController::ToggleLeftIndicator(bool flag) {
  Show(LeftLights, flag);
}

void SimpleCarController::ToggleRightIndicator(bool flag) {
  Show(RightLights, flag);
}

// Uses the same two lights as the single indicators, so switching this off also ends a left or
// right one.
void SimpleCarController::ToggleDoubleIndicator(bool flag) {
  Show(LeftLights, flag);
  Show(RightLights, flag);
}

void SimpleCarController::ToggleHeadLights(bool flag) {
  Show(HeadLights, flag);
}

} // namespace citybus
