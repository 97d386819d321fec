#pragma once

#include "ads/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Device.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace citybus::testing {

// A scene on an engine with a drawing world (no window) and, unless told otherwise, the
// cross-scene holder carrying the chosen weather, as the menu leaves it for the drive.
class LooksFixture : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().device = &device;
    engine.Services().render = &render;
  }
  // Builds the scene with `build` and runs its first frame.
  void Open(std::optional<int> weather, std::function<void(Scene&)> build) {
    engine.Scenes().Register(0, "Looks", [weather, build](Scene& scene) {
      if (weather) {
        scene.CreateObject("AdsManager").AddComponent<AdsManager>().Weather = *weather;
      }
      build(scene);
    });
    engine.Scenes().LoadScene(0);
    Frame();
  }
  void Frame() { engine.RunFrame(1.0 / 60.0); }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Device device{DeviceOptions{std::nullopt, true, "1.0", "games.citybus.test"},
                [](const std::string&) { return true; }};
  RenderWorld render;
  Engine engine;
};

} // namespace citybus::testing
