#pragma once

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "driving/LevelInitializer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/AdService.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"

#include <string>

namespace citybus::testing {

// The real driving scene in-process: booted, then loaded with a mode and weather chosen as the
// menu would, run with fixed frames of 1/50 s (one physics step each).
class DrivingFixture : public GameFixture {
protected:
  void Drive(int mode, int weather = 0, glm::ivec2 screen = {1920, 1080}) {
    StartGame();
    ui.SetScreenSize(screen);
    engine->Services().ui = &ui;
    engine->Services().ads = &ads;
    if (withCameras) {
      // Cameras are registered as the scene is built, so the world that draws is set first.
      engine->Services().render = &render.emplace();
    }
    physics.emplace();
    engine->Services().physics = &*physics;
    engine->SetPhysics(&*physics);
    ASSERT_TRUE(RunUntilScene(1));
    AdsManager::Instance->Mode = mode;
    AdsManager::Instance->Weather = weather;
    engine->Scenes().LoadScene(2);
    ASSERT_TRUE(RunUntilScene(2));
    Steps(2);
    game = GamePlay::instance;
    ASSERT_NE(game, nullptr);
    bus = game->_currentCar;
    ASSERT_NE(bus, nullptr);
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      engine->RunFrame(0.02);
    }
  }
  void Seconds(double seconds) { Steps(static_cast<int>(seconds * 50.0 + 0.5)); }
  SceneObject* Find(const std::string& path) const { return engine->Scenes().Find(path); }
  bool Active(const std::string& path) const {
    const SceneObject* object = Find(path);
    return object != nullptr && object->ActiveInHierarchy();
  }
  std::string Clock() const { return game->TimeDisplay->text; }
  void TearDown() override { GameFixture::TearDown(); }

  // Set before Drive to have the scene's cameras known, as they are in a window.
  bool withCameras = false;
  std::optional<RenderWorld> render;
  std::optional<PhysicsWorld> physics;
  UiSystem ui;
  AdService ads;
  GamePlay* game = nullptr;
  SimpleCarController* bus = nullptr;
};

} // namespace citybus::testing
