/*
 * Runs the settings panel, whose bars' fill amounts hold the current values between the saved
 * preferences and the running game. Awake loads the bars; a press then marks a control as held,
 * Update moves its bar each frame, and the release saves it. In the driving scene the release also
 * copies the bars into the sound manager and the drive, from where
 * SaveAudioSettingsAtGamePlayScene applies them. Traffic moves in half-bar steps instead and is
 * saved at every step.
 */
#include "menu/SettingContoller.h"

#include "audio/AudioManager.h"
#include "audio/MenuAudioManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

// Compared with the scene's build index; this one has to stay equal to MenuScene::kBuildIndex,
// which is declared separately.
constexpr int kMenuScene = 1;
constexpr int kDrivingScene = 2;
constexpr float kTrafficStep = 0.5f;

// A missing bar reads as empty, so callers that must tell the two apart check the pointer
// themselves.
float Bar(const Image* image) {
  return image != nullptr ? image->fillAmount : 0.0f;
}

// A bar never leaves 0..1, whatever was saved or however long a control was held.
void SetBar(Image* image, float value) {
  if (image != nullptr) {
    // An infinite value is beyond either end like any other; only NaN has no side.
    image->fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  }
}

} // namespace

// Levels outside 1 to 3 give no value, which the caller has to handle.
std::optional<int> SettingContoller::SpawnsForTraffic(int level) {
  switch (level) {
  case 1:
    return 2;
  case 2:
    return 4;
  case 3:
    return 18;
  default:
    return std::nullopt;
  }
}

// One row ties two control names to a bar and its preference key, and loading, holding and saving
// all work from it. The bars are member pointers, so one static table serves every instance.
// CopyIntoDrive keeps its own list, so a new row that the drive needs must be added there too.
const std::vector<SettingContoller::HoldBar>& SettingContoller::HoldBars() {
  static const std::vector<HoldBar> bars{
      {"musicUp", "musicDown", &SettingContoller::musicVolLevelImages, SavedKeys::MusicVol},
      {"envirUp", "envirDown", &SettingContoller::envirnomentVolLevelImages, SavedKeys::AmbientVol},
      {"engineUp", "engineDown", &SettingContoller::engineVolLevelImages, SavedKeys::EngineVol},
      {"busFxUp", "busFxDown", &SettingContoller::busFXVolLevelImages, SavedKeys::BusFxVol},
      {"buttonFxUp", "buttonFxDown", &SettingContoller::buttonVolLevelImages, SavedKeys::ButtonVol},
      {"SteeringSenUp", "SteeringSenDown", &SettingContoller::sensitivityLevelImages,
       SavedKeys::Steer}};
  return bars;
}

const SettingContoller::HoldBar* SettingContoller::FindHoldBar(const std::string& name) {
  for (const HoldBar& entry : HoldBars()) {
    if (name == entry.up || name == entry.down) {
      return &entry;
    }
  }
  return nullptr;
}

void SettingContoller::Awake() {
  PreferenceStore& prefs = Prefs();
  if (!prefs.HasKey(SavedKeys::ControlIndex)) {
    prefs.SetInt(SavedKeys::ControlIndex, 0);
  }
  // `scene` is still unknown here, so the drive's controls are left alone by this choice.
  SelectContollerType(SavedValues::ControlIndex(prefs));
  InitializeSettings();
  scene = Object().GetScene().BuildIndex();
  // Opened from a paused drive, the panel runs again: its bars move in game time.
  GameClock().SetTimeScale(1.0f);
}

void SettingContoller::Update() {
  if (IsPressed) {
    StepHeld(GameClock().DeltaTime());
  }
}

void SettingContoller::InitializeSettings() {
  const PreferenceStore& prefs = Prefs();
  for (const HoldBar& entry : HoldBars()) {
    SetBar(this->*entry.bar, prefs.GetFloat(entry.key));
  }
  const auto traffic = static_cast<float>(prefs.GetInt(SavedKeys::Traffic));
  // Levels 1, 2 and 3 become 0, 0.5 and 1; a saved 0 would give -0.5, which SetBar clamps to
  // empty. StepTraffic holds the inverse, so the two formulas must change together.
  SetBar(traficOpcityVolLevelImages, (traffic - 1.0f) / 2.0f);
}

// Shows the first child of the chosen option and hides that of the others. The index is saved only
// if it matches an entry in the list, so an index out of range leaves the saved choice as it was.
void SettingContoller::SelectContollerType(int SelectedIndex) {
  for (std::size_t k = 0; k < contoleSelectionBtns.size(); ++k) {
    SceneObject* option = contoleSelectionBtns[k];
    const bool chosen = static_cast<int>(k) == SelectedIndex;
    if (chosen) {
      Prefs().SetInt(SavedKeys::ControlIndex, SelectedIndex);
    }
    if (option != nullptr && !option->GetTransform().Children().empty()) {
      option->GetTransform().Children().front()->Object().SetActive(chosen);
    }
  }
  if (scene == kDrivingScene && GamePlay::instance != nullptr) {
    GamePlay::instance->ChangeControls(SelectedIndex);
  }
}

void SettingContoller::VolBtnPressed(const std::string& WhattoDo) {
  BtnName = WhattoDo;
  IsPressed = true;
  // The held bar moves by the game clock's delta, which needs a running time scale.
  GameClock().SetTimeScale(1.0f);
}

// A bar moves by its full length in one second of game time, whatever the frame rate. The last
// step may overshoot, such as 0.98 + 0.05, and SetBar cuts it to 1.
void SettingContoller::StepHeld(float seconds) {
  if (const HoldBar* entry = FindHoldBar(BtnName)) {
    Image* bar = this->*entry->bar;
    if (BtnName == entry->up && Bar(bar) < 1.0f) {
      SetBar(bar, Bar(bar) + seconds);
    } else if (BtnName == entry->down && Bar(bar) > 0.0f) {
      SetBar(bar, Bar(bar) - seconds);
    }
  }
  // Music is heard changing while the control is held; the other levels reach the drive only on
  // release.
  if (BtnName == "musicUp" || BtnName == "musicDown") {
    SetMusicLive();
  }
}

// The menu and the other scenes have different audio managers, and without the right one nothing
// changes.
void SettingContoller::SetMusicLive() const {
  AudioSource* music = nullptr;
  if (scene == kMenuScene) {
    music = MenuAudioManager::instance != nullptr ? MenuAudioManager::instance->Music : nullptr;
  } else {
    music = AudioManager::instance != nullptr ? AudioManager::instance->Music : nullptr;
  }
  if (music != nullptr && musicVolLevelImages != nullptr) {
    music->volume = Bar(musicVolLevelImages);
  }
}

// Saves once per hold rather than every frame. The bar is found by the name passed here, not by
// BtnName, so press and release must pass names from the same row. An unknown name still ends the
// hold and saves nothing.
void SettingContoller::VolBtnUpPressed(const std::string& Bname) {
  IsPressed = false;
  if (const HoldBar* entry = FindHoldBar(Bname)) {
    if (const Image* bar = this->*entry->bar) {
      Prefs().SetFloat(entry->key, Bar(bar));
    }
  } else {
    Log::Game("none of the above");
  }
  if (scene == kDrivingScene) {
    CopyIntoDrive();
  }
}

void SettingContoller::CopyIntoDrive() const {
  if (AudioManager* sound = AudioManager::instance) {
    const std::pair<float AudioManager::*, const Image*> copies[] = {
        {&AudioManager::AmbientVol, envirnomentVolLevelImages},
        {&AudioManager::EngineVol, engineVolLevelImages},
        {&AudioManager::BusVol, busFXVolLevelImages},
        {&AudioManager::ButtonVol, buttonVolLevelImages},
        {&AudioManager::musicVol, musicVolLevelImages}};
    for (const auto& [field, bar] : copies) {
      // A missing bar leaves the drive's value alone; Bar would read it as 0 and mute the sound.
      if (bar != nullptr) {
        sound->*field = Bar(bar);
      }
    }
  }
  if (GamePlay::instance != nullptr && sensitivityLevelImages != nullptr) {
    GamePlay::instance->steerSense = Bar(sensitivityLevelImages);
  }
}

// A step at either end still saves the level it stays at.
void SettingContoller::TrafficOpacity_plus() {
  StepTraffic(Bar(traficOpcityVolLevelImages) < 1.0f ? kTrafficStep : 0.0f);
}

void SettingContoller::TrafficOpacity_minus() {
  StepTraffic(Bar(traficOpcityVolLevelImages) > 0.0f ? -kTrafficStep : 0.0f);
}

void SettingContoller::StepTraffic(float step) {
  if (traficOpcityVolLevelImages == nullptr) {
    return;
  }
  SetBar(traficOpcityVolLevelImages, Bar(traficOpcityVolLevelImages) + step);
  // Empty, half and full bars are levels 1, 2 and 3.
  const int level = static_cast<int>(std::lround((Bar(traficOpcityVolLevelImages) + 0.5f) * 2.0f));
  Prefs().SetInt(SavedKeys::Traffic, level);
  if (scene == kDrivingScene && GamePlay::instance != nullptr) {
    GamePlay::instance->TrafficDensity = level;
  }
}

// Takes the steering value from GamePlay, where CopyIntoDrive put it on release, so call this
// after the controls are let go.
void SettingContoller::SaveAudioSettingsAtGamePlayScene() {
  if (AudioManager::instance != nullptr) {
    AudioManager::instance->ApplyAllSoundSettings();
  }
  if (SimpleCarController::Instance != nullptr && GamePlay::instance != nullptr) {
    SimpleCarController::Instance->steeringSensitivity = GamePlay::instance->steerSense;
  }
}

} // namespace citybus
