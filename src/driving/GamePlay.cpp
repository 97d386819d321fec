// The level side of GamePlay: set-up, the level clock, collisions, pause, fail, revive offer,
// finish and the ways out of the level.
#include "driving/GamePlay.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/SimpleCarController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "presentation/LookFog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace citybus {
namespace {

constexpr float kFullFuel = 5.0f;

// Accepts null, so the level code can run in a scene that lacks some of the panels.
void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

// Looks at the object's own switch, so a panel counts as showing even while its parent is off.
bool Showing(const SceneObject* object) {
  return object != nullptr && object->ActiveSelf();
}

AudioManager* Sound() {
  return AudioManager::instance;
}

void SetAudioPause(Engine& engine, bool paused) {
  if (AudioSystem* audio = engine.Services().audio) {
    audio->SetPaused(paused);
  }
}

// "0" + whole minutes + ":" + two-digit seconds: 599 reads 09:59, 600 reads 010:00.
std::string ClockText(int seconds) {
  char rest[8];
  std::snprintf(rest, sizeof rest, "%02d", seconds % 60);
  return "0" + std::to_string(seconds / 60) + ":" + rest;
}

// The notice's card, which holds its text.
SceneObject& NoticeObject(const Label& text) {
  // The card is switched rather than the text, so its background goes with it. A text without a
  // parent is switched itself.
  SceneObject* card = text.Object().Parent();
  return card != nullptr ? *card : text.Object();
}

const char* PickDropName(int weather) {
  static constexpr std::array<const char*, 3> kNames{"PickDrop_D", "PickDrop_N", "PickDrop_S"};
  return kNames[static_cast<std::size_t>(std::clamp(weather, 0, 2))];
}

} // namespace

const char* GamePlay::LevelKey(int weather) {
  static constexpr std::array<const char*, 3> kKeys{
      SavedKeys::PD_CurrentLevel, SavedKeys::PD_CurrentLevel_N, SavedKeys::PD_CurrentLevel_S};
  // Weather outside 0 to 2 is pulled to the nearest key, so 5 reads the third one.
  return kKeys[static_cast<std::size_t>(std::clamp(weather, 0, 2))];
}

int GamePlay::CurrentLevelEntry() const {
  // Entries count from 1, and a weather with no saved entry starts at 1; the level index is one
  // less.
  return Prefs().GetInt(LevelKey(weatherG), 1);
}

void GamePlay::Awake() {
  instance = this;
  PreferenceStore& prefs = Prefs();
  if (!prefs.HasKey(SavedKeys::AdsCounter)) {
    prefs.SetInt(SavedKeys::AdsCounter, 1);
  }
  camIndex = 0;
  weatherG = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  if (!prefs.HasKey(SavedKeys::FirstTime)) {
    prefs.SetInt(SavedKeys::FirstTime, 1);
    Show(SelectControllerPanel, true);
    Button();
  }
  // The clock may still be stopped from a pause or a finished level, so a new drive sets it
  // running again.
  GameClock().SetTimeScale(1.0f);
  if (Device* device = GetEngine().Services().device) {
    device->KeepScreenAwake(true);
  }
  SetAudioPause(GetEngine(), prefs.GetInt(SavedKeys::SoundEnabled) != 1);
  WireRewards();
}

void GamePlay::OnDestroy() {
  UnwireRewards();
  // Another GamePlay may have taken the pointer already, so it is cleared only by the one it
  // points to.
  if (instance == this) {
    instance = nullptr;
  }
}

void GamePlay::Start() {
  PreferenceStore& prefs = Prefs();
  // A scheme the game does not have reads as the paddles, as in the settings panel.
  Control_Index = SavedValues::ControlIndex(prefs);
  // A missing sound setting counts as on here, because the fallback is 1.
  SetAudioPause(GetEngine(), prefs.GetInt(SavedKeys::SoundEnabled, 1) != 1);
  if (FuelBar != nullptr) {
    FuelBar->SetValue(kFullFuel);
  }
  if (Sound() != nullptr) {
    Sound()->ActiveExternalAudio();
  }
  // This has to run before CrashOccur, which prints the collision allowance, and before ApplyFog,
  // which reads the level index. Both are set in here.
  SetUpMode();
  if (level == 0 && FuelBar != nullptr) {
    FuelBar->SetValue(1.0f);
  }
  CrashOccur();
  SwitchControl();
  if (AudioManager* audio = Sound()) {
    audio->ToggleFootSteps(false);
    audio->Engine(true);
    audio->ToggleMusic(false);
  }
  ApplyFog();
  steerSense = prefs.GetFloat(SavedKeys::Steer);
  TrafficDensity = prefs.GetInt(SavedKeys::Traffic);
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->CheckInternetAndRequestForBannersIfNotRequestedBefore();
  }
}

void GamePlay::SetUpMode() {
  mode = AdsManager::Instance != nullptr ? AdsManager::Instance->Mode : 0;
  switch (mode) {
  case 2:
    SetUpPickAndDrop();
    break;
  case 1:
    // Mode 1 starts no level clock; it sets a collision allowance alone.
    CollisionAmountAllowed = 5;
    if (Crash != nullptr) {
      Crash->text = "0";
    }
    break;
  case 0:
    CollisionAmountAllowed = 10;
    if (Crash != nullptr) {
      Crash->text = "0";
    }
    time = kLongRouteSeconds;
    LevelTimeDisplay();
    break;
  default:
    break;
  }
}

void GamePlay::SetUpPickAndDrop() {
  const int entry = CurrentLevelEntry();
  level = entry - 1;
  // Leaving early keeps the clamp below valid, since an empty table would make the last row -1.
  if (LevelsData.empty()) {
    Log::For("driving")->error("no level table in this scene; level {} has no clock", entry);
    return;
  }
  const int last = static_cast<int>(LevelsData.size()) - 1;
  int row = level;
  if (row < 0 || row > last) {
    // A saved entry outside the table plays the nearest level the table has.
    row = std::clamp(row, 0, last);
    // With 15 rows and a saved entry of 20, the level index 19 becomes 14 and entry 15 is played.
    // The saved value itself is left as it was.
    Log::For("driving")->warn("level entry {} is not in the table of {} levels; playing entry {}",
                              entry, LevelsData.size(), row + 1);
    level = row;
  }
  const Levels& rowData = LevelsData[static_cast<std::size_t>(row)];
  LevelTime = time = rowData.LevelTime;
  CollisionAmountAllowed = rowData.CollisionChances;
  LevelTimeDisplay();
}

void GamePlay::ApplyFog() {
  // The index counts from 0, so fog falls on the even entries: 2, 4, 6 and so on.
  const bool foggy = level % 2 == 1;
  // The weather's look knows its fog's colour and reach; without one only the switch changes.
  if (LookFog* fog = Object().GetScene().FindObjectOfType<LookFog>()) {
    fog->SetFog(foggy);
  } else if (RenderWorld* world = GetEngine().Services().render) {
    world->fog.enabled = foggy;
  }
}

void GamePlay::CrashOccur() {
  if (Crash != nullptr) {
    Crash->text =
        std::to_string(CollisionAmountDone) + "/" + std::to_string(CollisionAmountAllowed);
  }
}

void GamePlay::LevelTimeDisplay() {
  // A clock that is still running is stopped first, or two routines would both take seconds from
  // the same time.
  if (clockRunning_) {
    StopCoroutine(clock_);
  }
  // The flag goes up before the routine starts, so a routine that finishes inside the call can
  // still lower it.
  clockRunning_ = true;
  clock_ = StartCoroutine(LevelClock());
}

// The second is taken before the wait, so the display changes at once and the clock runs for one
// second less than the time given. From 10 it shows 00:09 straight away, counts down to 00:01 over
// nine waits, and then TimeOut writes 00:00.
Routine GamePlay::LevelClock() {
  while (time > 1) {
    time -= 1;
    if (TimeDisplay != nullptr) {
      TimeDisplay->text = ClockText(time);
    }
    Show(CountDownTime, time <= 9);
    co_await WaitForSeconds(1.0);
  }
  // Lowered before TimeOut, so a later LevelTimeDisplay does not try to stop a routine that has
  // already ended.
  clockRunning_ = false;
  TimeOut();
}

void GamePlay::TimeOut() {
  Show(CountDownTime, false);
  if (TimeDisplay != nullptr) {
    TimeDisplay->text = "00:00";
  }
  // The clock can run out after the level has ended another way; the panel already up then stands.
  if (EndPanelShowing()) {
    return;
  }
  // While revive chances remain, time running out brings up the offer and nothing else. The
  // failure is carried out by HideRevivefunction if the offer is dropped.
  if (OnceSpawn < ReviveChancetoSpawn) {
    Show(RevivePanel, true);
    return;
  }
  PauseEvent();
  Show(GamePlayCanvas, false);
  Show(Fail_Panel, true);
  EngineOff();
  if (_currentCar != nullptr) {
    _currentCar->PauseAllSounds();
  }
  SendFailEvent();
  PriorityAd();
}

bool GamePlay::EndPanelShowing() const {
  return Showing(Fail_Panel) || Showing(CompletePanel);
}

void GamePlay::LevelFailed() {
  // Repeated calls after the level has ended do nothing, so one end does not bring a second panel
  // or ad.
  if (EndPanelShowing()) {
    return;
  }
  if (OnceSpawn < ReviveChancetoSpawn) {
    Show(RevivePanel, true);
    return;
  }
  Show(Fail_Panel, true);
  PriorityAd();
  PauseEvent();
  if (_currentCar != nullptr) {
    _currentCar->PauseAllSounds();
  }
  Show(GamePlayCanvas, false);
}

void GamePlay::SendFailEvent() {
  Analytics* analytics = GetEngine().Services().analytics;
  if (analytics == nullptr) {
    return;
  }
  switch (mode) {
  case 2:
    // Pick and drop reports the weather's own name and the saved entry; the other two modes have
    // no levels and report 1.
    analytics->LevelFail(PickDropName(weatherG), CurrentLevelEntry());
    break;
  case 1:
    analytics->LevelFail("FreeMode", 1);
    break;
  case 0:
    analytics->LevelFail("LongRoute", 1);
    break;
  default:
    break;
  }
}

void GamePlay::HideRevivefunction() {
  if (EndPanelShowing()) {
    return;
  }
  // The offer is closed before the fail panel opens, and the failure is reported here because
  // TimeOut returned before reporting it.
  Show(RevivePanel, false);
  PauseEvent();
  Show(GamePlayCanvas, false);
  Show(Fail_Panel, true);
  SendFailEvent();
  PriorityAd();
  EngineOff();
  if (_currentCar != nullptr) {
    _currentCar->PauseAllSounds();
  }
}

void GamePlay::EngineOff() {
  if (Sound() != nullptr) {
    Sound()->Engine(false);
  }
}

void GamePlay::ShowPauseOn(bool shown) {
  for (SceneObject* object : PauseOn) {
    Show(object, shown);
  }
}

// Hides the PauseOn objects without stopping the game clock, unlike Pause.
void GamePlay::PauseEvent() {
  ShowPauseOn(false);
}

void GamePlay::ResumeEvent() {
  ShowPauseOn(true);
}

void GamePlay::Pause() {
  Show(GamePlayCanvas, false);
  ShowPauseOn(false);
  // A time scale of zero is also what ShowPausePanel checks, so a paused drive is not paused
  // again.
  GameClock().SetTimeScale(0.0f);
  if (_currentCar != nullptr) {
    _currentCar->PauseAllSounds();
  }
  EngineOff();
}

void GamePlay::Resume() {
  GameClock().SetTimeScale(1.0f);
  // A control held when the pause began may be let go while the panel is up, so the inputs are
  // cleared to keep the bus from driving on by itself.
  Accelerate = Brake = Left = Right = false;
  Show(PausePanel, false);
  // Paused during a station stop, the drive goes back to the stop, not to the driving display.
  if (!stationStop_) {
    Show(GamePlayCanvas, true);
    ShowPauseOn(true);
  } else {
    // During a stop the first PauseOn object and the driving canvas stay hidden; the rest return.
    for (std::size_t i = 1; i < PauseOn.size(); ++i) {
      Show(PauseOn[i], true);
    }
  }
  if (_currentCar != nullptr) {
    _currentCar->ResumeAllSounds();
  }
}

void GamePlay::OnApplicationPause(bool paused) {
  // Leaving the window pauses the drive; only the player's Resume goes on with it.
  if (paused && ShowPausePanel()) {
    Log::For("driving")->info("the window lost focus; the drive is paused");
  }
}

bool GamePlay::ShowPausePanel() {
  // Refuses before Start has run, once an end panel is up, while already paused, while the scene
  // is being left behind NoTouchPanel, and when something else has stopped the clock. The result
  // tells the caller whether this call paused the drive.
  if (!HasStarted() || EndPanelShowing() || Showing(PausePanel) || Showing(NoTouchPanel) ||
      GameClock().TimeScale() == 0.0f) {
    return false;
  }
  Show(PausePanel, true);
  Pause();
  return true;
}

void GamePlay::FinishLevel() {
  if (_currentCar != nullptr) {
    _currentCar->FinishLevel();
  }
  EngineOff();
  // The clock stays stopped behind the finish panel; Next, MainMenu and Restart start it again on
  // the way out.
  GameClock().SetTimeScale(0.0f);
}

void GamePlay::ShowStationGrades() {
  if (StationGrades == nullptr) {
    return;
  }
  std::string list;
  for (std::size_t i = 0; i < stationGrades.size(); ++i) {
    // Stops are numbered from 1 in the order they were served, one a line, with no line break
    // before the first.
    list += (i > 0 ? "\n" : "") + std::to_string(i + 1) + ". " + stationGrades[i];
  }
  StationGrades->text = list.empty() ? "No stations served" : list;
}

void GamePlay::Next() {
  Show(RevivePanel, false);
  Log::Game("Next");
  Log::Game("Mode :" + std::to_string(mode));
  if (mode == 2) {
    PreferenceStore& prefs = Prefs();
    // This value lasts only when another level is loaded; MainMenu stores 0 over it.
    prefs.SetInt(SavedKeys::CameFromScene, 3);
    const int entry = prefs.GetInt(LevelKey(weatherG), weatherG == 0 ? 0 : 1);
    // Night entries are counted from 4 and snow entries from 5 before the check against 10. At
    // night entry 13 gives 9 and moves on to 14, while entry 14 gives 10 and leads to the menu; by
    // day the last entry is 15.
    const int number = entry - (weatherG == 1 ? 4 : (weatherG == 2 ? 5 : 0));
    const int last = weatherG == 0 ? 15 : 10;
    if (number >= last) {
      MainMenu();
    } else {
      // Saved before the load, since the new scene's GamePlay picks its level from this key.
      prefs.SetInt(LevelKey(weatherG), entry + 1);
      GameClock().SetTimeScale(1.0f);
      if (Analytics* analytics = GetEngine().Services().analytics) {
        analytics->LevelStart(PickDropName(weatherG), entry + 1);
      }
      LoadScene(kDrivingScene);
    }
  } else if (mode == 1) {
    ChallangeMenu();
  } else if (mode == 0) {
    MainMenu();
  }
  // The load runs on in the background, so the panel covers the screen until the scene changes and
  // also makes ShowPausePanel refuse.
  Show(NoTouchPanel, true);
}

void GamePlay::LoadScene(int buildIndex) {
  Scenes().LoadSceneAsync(buildIndex);
}

void GamePlay::MainMenu() {
  Log::Game("MainMenu");
  SilenceDrive();
  GameClock().SetTimeScale(1.0f);
  LeaveForMenu(0);
}

void GamePlay::ChallangeMenu() {
  SilenceDrive();
  GameClock().SetTimeScale(1.0f);
  LeaveForMenu(4);
}

void GamePlay::PausePanelMainMenu() {
  SilenceDrive();
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->ShowInterstitial();
  }
  LeaveForMenu(0);
}

void GamePlay::SilenceDrive() {
  EngineOff();
  if (Sound() != nullptr) {
    Sound()->ToggleAmbient(false);
  }
}

void GamePlay::LeaveForMenu(int cameFrom) {
  Show(Loading, true);
  LoadScene(kMenuScene);
  Prefs().SetInt(SavedKeys::CameFromScene, cameFrom);
  Show(NoTouchPanel, true);
}

void GamePlay::Restart() {
  GameClock().SetTimeScale(1.0f);
  EngineOff();
  const Scene* active = Scenes().ActiveScene();
  // The saved level entry is not changed, so the same level comes up again.
  LoadScene(active != nullptr ? active->BuildIndex() : kDrivingScene);
  Show(NoTouchPanel, true);
}

void GamePlay::hideNextButton() {
  if (TextMore_ != nullptr) {
    TextMore_->Object().SetActive(true);
  }
}

void GamePlay::OpenGate() {
  // The route controller takes the stop from here and sends the passengers walking.
  if (busStationReached) {
    busStationReached();
  }
}

void GamePlay::ShowStopGrade(const std::string& grade, float offsetMetres) {
  char metres[16];
  std::snprintf(metres, sizeof metres, "%.1f m", static_cast<double>(offsetMetres));
  const std::string text = grade + " \u2014 " + metres;
  // The grade is kept even when the scene has no notice, because ShowStationGrades lists it at the
  // end.
  stationGrades.push_back(text);
  if (StopNotice != nullptr) {
    StopNotice->text = text;
    NoticeObject(*StopNotice).SetActive(true);
    // A hide left over from the previous stop is cancelled, or it would cut the new notice short.
    CancelInvoke("HideStopNotice");
    Invoke("HideStopNotice", kStopNoticeSeconds, [this] { HideStopNotice(); });
  }
}

void GamePlay::HideStopNotice() {
  if (StopNotice != nullptr) {
    NoticeObject(*StopNotice).SetActive(false);
  }
}

void GamePlay::LateUpdate() {
  RefreshSpeed();
}

} // namespace citybus
