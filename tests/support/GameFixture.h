#pragma once

#include "app/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/services/Notifications.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace citybus::testing {

// The game's real scenes on an engine with an in-memory store, in-memory services, a fixed
// wall clock for reminders and fixed frame times: everything a headless scene test needs.
class GameFixture : public ::testing::Test {
protected:
  static constexpr std::int64_t kNow = 1'800'000'000;
  static constexpr const char* kVersion = "9.8.7";

  void StartGame(int memoryMb = 4096) {
    device.emplace(DeviceOptions{memoryMb, false, kVersion, "games.citybus.test"},
                   [](const std::string&) { return true; });
    engine = std::make_unique<Engine>(1);
    engine->Services() =
        PlatformServices{prefs.get(), &analytics, &notifications, &*device, &quality};
    // The drive runs on the small test world, whose distances the tests know.
    RegisterGameScenes(engine->Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data",
                       "_MainMenu", "day", 1, true);
    engine->Scenes().LoadScene(0);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine->RunFrame(1.0 / 60.0);
    }
  }
  // Runs frames until the active scene has the build index; false after `limit` frames.
  bool RunUntilScene(int buildIndex, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      engine->RunFrame(1.0 / 60.0);
      if (ActiveIndex() == buildIndex) {
        return true;
      }
    }
    return false;
  }
  int ActiveIndex() const {
    const Scene* scene = engine->Scenes().ActiveScene();
    return scene == nullptr ? -1 : scene->BuildIndex();
  }
  void TearDown() override { engine.reset(); }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Analytics analytics{""};
  Notifications notifications{"", [] { return kNow; }};
  std::optional<Device> device;
  QualitySettings quality;
  std::unique_ptr<Engine> engine;
};

} // namespace citybus::testing
