// From the menu's level tap to a drivable bus: the real scenes on an engine with the physics
// world and the interface, headless. Each iteration boots to the menu, asks for pick-and-drop
// day level 1 as the level button does, and runs frames back to back until the spawned bus has
// had its first physics step; the wall time from the tap to then is reported.
#include "ads/AdsManager.h"
#include "app/GameScenes.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "menu/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/services/Notifications.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace citybus {
namespace {

constexpr double kFrame = 1.0 / 60.0;

bool RunUntil(Engine& engine, const std::function<bool()>& done, int limit = 2000) {
  for (int i = 0; i < limit; ++i) {
    engine.RunFrame(kFrame);
    if (done()) {
      return true;
    }
  }
  return false;
}

void BM_MenuTapToDrivableBus(benchmark::State& state) {
  UiSystem ui;
  double totalMs = 0.0;
  for (auto _ : state) {
    auto prefs = PreferenceStore::InMemory();
    prefs->SetInt("FirstTimePlay", 1);
    prefs->SetInt("FirstTime", 1);
    Analytics analytics("");
    Notifications notifications("", [] { return std::int64_t{1'800'000'000}; });
    Device device(DeviceOptions{4096, true, "bench", "games.citybus.bench"},
                  [](const std::string&) { return true; });
    QualitySettings quality;
    PhysicsWorld physics;
    {
      Engine engine(1);
      engine.Services() =
          PlatformServices{prefs.get(), &analytics, &notifications, &device, &quality,
                           nullptr,     nullptr,    nullptr,        &ui,     &physics};
      engine.SetPhysics(&physics);
      RegisterGameScenes(engine.Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
      engine.Scenes().LoadScene(0);
      if (!RunUntil(engine, [] { return UI_Manager::Instance != nullptr; })) {
        state.SkipWithError("the menu did not come up");
        return;
      }
      engine.RunFrame(kFrame);
      // Pick and drop, day, as the mode card chooses it.
      UI_Manager::Instance->Initialize(2);
      engine.RunFrame(kFrame);
      const auto tap = std::chrono::steady_clock::now();
      UI_Manager::Instance->LoadLevelNo(1);
      const bool drivable = RunUntil(engine, [] {
        const GamePlay* game = GamePlay::instance;
        return game != nullptr && game->_currentCar != nullptr && game->_currentCar->HasStarted() &&
               game->HasStarted();
      });
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tap).count();
      if (!drivable) {
        state.SkipWithError("the drive did not start");
        return;
      }
      state.SetIterationTime(ms / 1000.0);
      totalMs += ms;
    }
  }
  state.counters["ms_tap_to_bus"] = totalMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuTapToDrivableBus)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
