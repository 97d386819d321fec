#pragma once

#include "audio/AudioManager.h"
#include "audio/MenuAudioManager.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "menu/SettingContoller.h"
#include "menu/SettingsPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Engine.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace citybus::testing {

// The settings panel as the game builds it, on a silent sound system with an in-memory store
// and fingers fed straight into the input: in the menu scene (build index 1) with the menu's
// sound controller, or in a driving scene (build index 2) with a GamePlay, a driving sound
// controller and a bus.
class SettingsFixture : public ::testing::Test {
protected:
  static constexpr int kMenu = 1;
  static constexpr int kDriving = 2;
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().audio = audio.get();
    engine.Services().input = &input;
    engine.Services().ui = &ui;
    engine.SetFrameInput(&headless);
    SetScreen({1920, 1080});
  }

  // What the boot writes on a fresh install.
  void FirstRunDefaults() {
    prefs->SetInt("SoundEnabled", 1);
    for (const char* key : {"AmbientVol", "EngineVol", "ButtonVol", "BusFxVol", "MusicVol"}) {
      prefs->SetFloat(key, 0.5f);
    }
    prefs->SetFloat("Steer", 1.0f);
    prefs->SetInt("Traffic", 1);
  }

  // A drive's controller whose level never starts (its first frame would apply the saved
  // scheme itself): only the panel moves its fields here.
  static GamePlay& AddGamePlay(Scene& scene) {
    auto& game = scene.CreateObject("GamePlay").AddComponent<GamePlay>();
    game.SetEnabled(false);
    return game;
  }

  // withDrive also puts a GamePlay in the menu, to show the menu leaves it alone.
  void OpenMenu(bool withDrive = false) {
    engine.Scenes().Register(kMenu, "_MainMenu", [this, withDrive](Scene& scene) {
      menuSound = &MenuAudioManager::Build(scene.CreateObject("MenuAudio"));
      if (withDrive) {
        gamePlay = &AddGamePlay(scene);
      }
      BuildPanel(scene);
    });
    Open(kMenu);
  }

  void OpenDrive() {
    engine.Scenes().Register(kDriving, "Driving", [this](Scene& scene) {
      gamePlay = &AddGamePlay(scene);
      SceneObject& holder = scene.CreateObject("AudioManager");
      driveSound = &holder.AddComponent<AudioManager>();
      const ClipRef tone = ClipLibrary::Get("DrivingMusic");
      for (AudioSource** source :
           {&driveSound->Music, &driveSound->EngineSound, &driveSound->EngineInternalSound,
            &driveSound->Ambient, &driveSound->InternalAmbient, &driveSound->ButtonClick}) {
        *source = &scene.CreateObject("Source", &holder).AddComponent<AudioSource>(tone, true);
      }
      // A bus without wheels: it does not drive, but it takes the sensitivity.
      bus = &scene.CreateObject("Bus").AddComponent<SimpleCarController>();
      BuildPanel(scene);
    });
    Open(kDriving);
  }

  void Frame() {
    engine.RunFrame(kFrame);
    audio->Update(static_cast<float>(kFrame));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Frame();
    }
  }
  // Until the panel's opening slide is over and it sits still.
  void Settle() { Frames(30); }

  void SetScreen(glm::ivec2 size) {
    input.SetScreenSize(size);
    ui.SetScreenSize(size);
  }

  SceneObject& Panel() const { return controller->Object(); }
  SceneObject& Widget(const std::string& path) const {
    SceneObject* found = Panel().FindChild(path);
    EXPECT_NE(found, nullptr) << "no " << path << " on the settings panel";
    return found != nullptr ? *found : Panel();
  }
  glm::vec2 CentreOf(const std::string& path) const {
    const std::optional<UiRect> rect = ui.ScreenRect(Widget(path));
    EXPECT_TRUE(rect.has_value()) << path << " is not on the screen";
    return rect ? rect->Centre() : glm::vec2(-1.0f);
  }
  // A finger goes down on the control and, later, up wherever it is.
  void TouchDown(const std::string& path, int finger = 1) {
    input.FeedFingerDown(finger, CentreOf(path));
  }
  void TouchUp(int finger = 1) { input.FeedFingerUp(finger); }
  void Tap(const std::string& path) {
    TouchDown(path);
    Frame();
    TouchUp();
    Frame();
  }
  // Holds a control for `frames` frames through the controller's own operations.
  void Hold(const std::string& control, int frames) {
    controller->VolBtnPressed(control);
    Frames(frames);
    controller->VolBtnUpPressed(control);
  }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  UiSystem ui;
  Input input;
  Engine engine;
  HeadlessInput headless{engine};

  SettingContoller* controller = nullptr;
  MenuAudioManager* menuSound = nullptr;
  AudioManager* driveSound = nullptr;
  GamePlay* gamePlay = nullptr;
  SimpleCarController* bus = nullptr;
  int clicks = 0;
  int closes = 0;

private:
  void BuildPanel(Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    controller = &SettingsPanel::Build(scene, canvas, {[this] { ++clicks; }, [this] { ++closes; }});
  }
  void Open(int buildIndex) {
    engine.Scenes().LoadScene(buildIndex);
    Frame();
  }
};

} // namespace citybus::testing
