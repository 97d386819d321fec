// How fast the simulation runs a drive: 600 s of the starter bus alone on a test ground,
// accelerating and braking in turns, headless. Reports simulated seconds per wall second.
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace citybus {
namespace {

constexpr double kDriveSeconds = 600.0;
constexpr double kStep = 0.02;

void BM_HeadlessDrive600s(benchmark::State& state) {
  const BusCatalogue catalogue =
      BusCatalogue::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  for (auto _ : state) {
    auto prefs = PreferenceStore::InMemory();
    prefs->SetFloat("Steer", 1.0f);
    PhysicsWorld world;
    Engine engine;
    engine.Services().prefs = prefs.get();
    engine.Services().physics = &world;
    engine.SetPhysics(&world);
    GamePlay* play = nullptr;
    engine.Scenes().Register(2, "Ground", [&](Scene& scene) {
      for (int x = -5; x <= 5; ++x) {
        for (int z = -5; z <= 5; ++z) {
          SceneObject& tile = scene.CreateObject("Ground");
          tile.GetTransform().localPosition = {x * 100.0f, -0.5f, z * 100.0f};
          tile.AddComponent<BoxCollider>(glm::vec3(104.0f, 1.0f, 104.0f));
        }
      }
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      play = &scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      SceneObject& bus = scene.CreateObject("Bus");
      bus.GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
      BusTemplate::Build(bus, catalogue.Models().front());
    });
    engine.Scenes().LoadScene(2);
    engine.RunFrame(kStep); // the scene is built at the start of the first frame
    const auto steps = static_cast<long>(kDriveSeconds / kStep);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
      // Round and round: 20 s on the pedal, 10 s on the brake, turning all the while.
      const double t = static_cast<double>(i) * kStep;
      const bool driving = std::fmod(t, 30.0) < 20.0;
      play->Accelerate = driving;
      play->Brake = !driving;
      play->Right = true;
      engine.RunFrame(kStep);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["sim_s_per_wall_s"] = kDriveSeconds / wall;
  }
}
BENCHMARK(BM_HeadlessDrive600s)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace citybus
