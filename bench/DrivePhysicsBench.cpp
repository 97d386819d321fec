// One physics step of a drive in the real city: pick-and-drop day 1 loaded through the game's
// scenes (the city's colliders, the spawned bus on its pose, headless), the bus driving off
// with the accelerator held. Each iteration runs one frame of one fixed step; only the physics
// world's step is timed, and the median and p99 of those steps are printed in microseconds.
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

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace citybus {
namespace {

constexpr double kStep = 0.02;

// Times the physics world's own step, nothing else of the frame.
class TimedStepper : public PhysicsStepper {
public:
  explicit TimedStepper(PhysicsWorld& world) : world_(world) {}
  void Step(float fixedDeltaTime) override {
    const auto start = std::chrono::steady_clock::now();
    world_.Step(fixedDeltaTime);
    last =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  void DispatchReports() override { world_.DispatchReports(); }
  double last = 0.0;

private:
  PhysicsWorld& world_;
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void BM_DrivePhysicsStepCity(benchmark::State& state) {
  auto prefs = PreferenceStore::InMemory();
  prefs->SetInt("FirstTimePlay", 1);
  prefs->SetInt("FirstTime", 1);
  Analytics analytics("");
  Notifications notifications("", [] { return std::int64_t{1'800'000'000}; });
  Device device(DeviceOptions{4096, true, "bench", "games.citybus.bench"},
                [](const std::string&) { return true; });
  QualitySettings quality;
  UiSystem ui;
  PhysicsWorld physics;
  TimedStepper stepper(physics);
  Engine engine(1);
  engine.Services() = PlatformServices{prefs.get(), &analytics, &notifications, &device, &quality,
                                       nullptr,     nullptr,    nullptr,        &ui,     &physics};
  engine.SetPhysics(&stepper);
  RegisterGameScenes(engine.Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  engine.Scenes().LoadScene(0);
  const auto runUntil = [&engine](auto done) {
    for (int i = 0; i < 3000; ++i) {
      engine.RunFrame(kStep);
      if (done()) {
        return true;
      }
    }
    return false;
  };
  if (!runUntil([] { return UI_Manager::Instance != nullptr; })) {
    state.SkipWithError("the menu did not come up");
    return;
  }
  engine.RunFrame(kStep);
  UI_Manager::Instance->Initialize(2);
  engine.RunFrame(kStep);
  UI_Manager::Instance->LoadLevelNo(1);
  if (!runUntil([] {
        const GamePlay* game = GamePlay::instance;
        return game != nullptr && game->_currentCar != nullptr && game->_currentCar->HasStarted();
      })) {
    state.SkipWithError("the drive did not start");
    return;
  }
  GamePlay::instance->ToogleAccelerate(true);
  for (int i = 0; i < 100; ++i) {
    engine.RunFrame(kStep); // under way before the timing starts
  }
  std::vector<double> steps;
  for (auto _ : state) {
    engine.RunFrame(kStep);
    state.SetIterationTime(stepper.last / 1e6);
    steps.push_back(stepper.last);
  }
  state.counters["step_p50_us"] = Percentile(steps, 0.50);
  state.counters["step_p99_us"] = Percentile(steps, 0.99);
  state.counters["bus_kmh"] = GamePlay::instance->_currentCar->CurrentSpeed;
}
BENCHMARK(BM_DrivePhysicsStepCity)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace citybus
