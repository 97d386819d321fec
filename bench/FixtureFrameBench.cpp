// Frame time of the fixture scene (the starter bus on its test pad, sun and shadow, widgets) in a
// real 1280 x 720 window. scripts/bench runs it under Xvfb when there is no display.
#include "app/FixtureScene.h"
#include "app/GameScenes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace citybus {
namespace {

// Sets up a window, the platform services and an engine around the fixture scene at the quality
// level given as the argument, then times single frames from outside the engine. The level is set
// before the scene loads, so both the build and the measured frames run under it. Sorted samples
// give the median and p95, while the draw counters describe the last frame.
void BM_FixtureFrameWindowed(benchmark::State& state) {
  std::unique_ptr<Window> window;
  try {
    window = Window::Open("citybus bench", 1280, 720);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  window->SetVsync(false);
  auto prefs = PreferenceStore::InMemory();
  QualitySettings quality;
  quality.SetQualityLevel(static_cast<int>(state.range(0)));
  Input input;
  UiSystem ui;
  RenderWorld render;
  render.SetQuality(&quality);
  PhysicsWorld physics;
  auto audio = AudioSystem::Create(true);
  window->SetWorld(&render);
  window->SetOverlay([&ui](glm::ivec2 size) { ui.Draw(size); });
  Engine engine;
  engine.Services() = PlatformServices{prefs.get(), nullptr, nullptr, nullptr, &quality,
                                       &input, audio.get(), &render, &ui, &physics};
  engine.SetPresenter(window.get());
  engine.SetPhysics(&physics);
  RegisterGameScenes(engine.Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  engine.Scenes().LoadScene(FixtureScene::kBuildIndex);
  // The first of these frames builds the scene; the rest keep start-up work out of the samples.
  for (int i = 0; i < 30; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  std::vector<double> frames;
  // Each frame gets its own clock reading because the library's mean would hide single slow
  // frames.
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1.0 / 60.0);
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
  state.counters["draw_calls"] = render.LastFrameStats().drawCalls;
  state.counters["triangles"] = static_cast<double>(render.LastFrameStats().triangles);
}
// Level 5 is the top one. The fixed count sets the sample size and spares the library's trial
// runs, each of which would open a window again.
BENCHMARK(BM_FixtureFrameWindowed)->Arg(5)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
