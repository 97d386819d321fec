/*
 * Runs the boot sequence: it shows and reports the app version, fills in saved values, sets the
 * graphics quality from the device's memory and then loads the next scene. Start does the quick
 * work in one go and leaves the load to a coroutine, which feeds the load's progress to the bar
 * and label once a frame. The saved values are in place before the load starts, so the next scene
 * can rely on them.
 */
#include "boot/Load_Scene.h"

#include "boot/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cassert>
#include <fmt/format.h>
#include <type_traits>

namespace citybus {

void Load_Scene::Start() {
  PlatformServices& services = GetEngine().Services();
  assert(services.device && services.analytics && services.quality);
  const std::string& version = services.device->AppVersion();
  if (VersionText != nullptr) {
    VersionText->text = "V " + version;
  }
  services.analytics->CustomEvent(version);
  Prefs().SetInt(SavedKeys::GameStarted, 1);
  Initialize_SavedKeys();
  services.quality->SetQualityLevel(QualityLevelFor(services.device->SystemMemoryMb()));
  // A missing widget is logged but does not stop the boot, because the code that fills the widgets
  // tests each pointer itself.
  if (Loadingbar == nullptr || LoadingText == nullptr || VersionText == nullptr) {
    Log::For("boot")->error("{}: Load_Scene is missing its Loadingbar, LoadingText or VersionText",
                            Object().Path());
  }
  StartCoroutine(LoadMenu());
}

void Load_Scene::Initialize_SavedKeys() {
  PreferenceStore& prefs = Prefs();
  // One commit: a first boot cut short leaves either every first-run value or none, and each
  // key is tested on its own, so a key lost from a group is written again at the next boot.
  PreferenceStore::Transaction together(prefs);
  // These two are written at every boot, whatever was saved: bus 0 is owned again and the scene
  // marker returns to 0.
  prefs.SetString(SavedKeys::Vehicle(0), SavedKeys::Unlocked);
  prefs.SetInt(SavedKeys::CameFromScene, 0);
  const auto setIfAbsent = [&prefs](const char* key, auto value) {
    if (prefs.HasKey(key)) {
      return;
    }
    // The literal's type picks the setter, so a float setting needs a float literal: 1.0f is
    // stored with SetFloat, while a plain 1 would go through SetInt.
    if constexpr (std::is_same_v<decltype(value), float>) {
      prefs.SetFloat(key, value);
    } else {
      prefs.SetInt(key, value);
    }
  };
  setIfAbsent(SavedKeys::Coins, 500);
  setIfAbsent(SavedKeys::Parking_LevelsUnlocked_s, 1);
  setIfAbsent(SavedKeys::CheckPoint_LevelsUnlocked_s, 1);
  setIfAbsent(SavedKeys::LevelsUnlocked_s, 1);
  setIfAbsent(SavedKeys::LevelsUnlocked_night, 1);
  setIfAbsent(SavedKeys::LevelsUnlocked_snow, 1);
  setIfAbsent(SavedKeys::NightWeather, 0);
  setIfAbsent(SavedKeys::SnowWeather, 0);
  setIfAbsent(SavedKeys::HighWayMode, 0);
  setIfAbsent(SavedKeys::FreeMode, 1);
  setIfAbsent(SavedKeys::CompleteChallenges, 1);
  setIfAbsent(SavedKeys::FirstTimePlay, 0);
  setIfAbsent(SavedKeys::SoundEnabled, 1);
  setIfAbsent(SavedKeys::AmbientVol, 0.5f);
  setIfAbsent(SavedKeys::EngineVol, 0.5f);
  setIfAbsent(SavedKeys::ButtonVol, 0.5f);
  setIfAbsent(SavedKeys::BusFxVol, 0.5f);
  setIfAbsent(SavedKeys::MusicVol, 0.5f);
  setIfAbsent(SavedKeys::Steer, 1.0f);
  setIfAbsent(SavedKeys::Traffic, 1);
}

// The limit itself counts as enough: 2299 MB gives the lowest level, 2300 MB the highest.
int Load_Scene::QualityLevelFor(int memoryMb) {
  return memoryMb < kHighQualityMemoryMb ? QualitySettings::kLowest : QualitySettings::kHighest;
}

std::string Load_Scene::FloatText(float value) {
  return fmt::format("{}", value);
}

void Load_Scene::ShowProgress(float progress) {
  // A progress of 0.45 shows as half a bar and "50 %"; anything past 0.9 stays at full.
  const float shown = std::clamp(progress / 0.9f, 0.0f, 1.0f);
  if (Loadingbar != nullptr) {
    Loadingbar->SetValue(shown);
  }
  if (LoadingText != nullptr) {
    LoadingText->text = FloatText(shown * 100.0f) + " %";
  }
}

Routine Load_Scene::LoadMenu() {
  // Digits alone mean a build index, so "1" loads scene 1 and "_MainMenu" loads by name. The empty
  // test matters because an empty string has no non-digit either and would make std::stoi throw.
  const bool byIndex =
      !nextScene.empty() && nextScene.find_first_not_of("0123456789") == std::string::npos;
  std::shared_ptr<SceneLoad> load =
      byIndex ? Scenes().LoadSceneAsync(std::stoi(nextScene)) : Scenes().LoadSceneAsync(nextScene);
  load->allowSceneActivation = true;
  while (!load->IsDone()) {
    ShowProgress(load->Progress());
    co_await NextFrame();
  }
}

} // namespace citybus
