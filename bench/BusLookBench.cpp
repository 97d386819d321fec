// What the buses' looks cost: building one bus's tree (the drive copies it once per level), and
// the camera pad's frame in a real 1280 x 720 window from the follow and the interior view.
#include "app/GameScenes.h"
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/SimpleCarController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "presentation/CameraPadScene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace citybus {
namespace {

// One benchmark loads the catalogue once, then times the making of a bus in a bare scene in which
// no frame runs. The other wires the platform services to an engine by hand, lets the first frame
// build the pad's scene, picks the view, runs untimed frames and then samples frame by frame. Its
// counters come from those samples, not from the library's mean.
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

void BM_BusBuild(benchmark::State& state) {
  const BusCatalogue catalogue = BusCatalogue::Load(kData);
  const BusModel& model = catalogue.Models()[static_cast<std::size_t>(state.range(0))];
  Engine engine;
  Scene scene(engine, 9, "Bench");
  std::size_t renderers = 0;
  std::size_t triangles = 0;
  for (auto _ : state) {
    SceneObject& bus = scene.CreateObject("Bus");
    BusTemplate::Build(bus, model);
    // Counting and destroying stay off the clock; the counts start again at zero each time, so the
    // counters describe one bus and not the sum of all 40.
    state.PauseTiming();
    renderers = 0;
    triangles = 0;
    for (const MeshRenderer* r : bus.GetComponentsInChildren<MeshRenderer>(true)) {
      ++renderers;
      triangles += r->mesh->TriangleCount();
    }
    scene.DestroyObject(bus); // freed with the scene: the run is kept short
    state.ResumeTiming();
  }
  state.SetLabel(model.name);
  state.counters["renderers"] = static_cast<double>(renderers);
  state.counters["triangles"] = static_cast<double>(triangles);
}
// The argument indexes the catalogue unchecked, so it must hold at least four models.
BENCHMARK(BM_BusBuild)->DenseRange(0, 3)->Iterations(40)->Unit(benchmark::kMicrosecond);

// Arg: the pad's view, 0 follow, 1 interior.
void BM_CameraPadFrameWindowed(benchmark::State& state) {
  std::unique_ptr<Window> window;
  try {
    window = Window::Open("citybus bench", 1280, 720);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // With vsync on, a frame would wait for the display, about 16.7 ms at 60 Hz, and hide its own
  // cost.
  window->SetVsync(false);
  auto prefs = PreferenceStore::InMemory();
  QualitySettings quality;
  Input input;
  UiSystem ui;
  RenderWorld render;
  render.SetQuality(&quality);
  PhysicsWorld physics;
  auto audio = AudioSystem::Create(true);
  window->SetWorld(&render);
  window->SetOverlay([&ui](glm::ivec2 size) { ui.Draw(size); });
  // Declared after everything it points to, so it is destroyed before them.
  Engine engine;
  // Filled by position: the three nulls stand where analytics, notifications and device go.
  engine.Services() = PlatformServices{prefs.get(), nullptr,     nullptr, nullptr, &quality,
                                       &input,      audio.get(), &render, &ui,     &physics};
  engine.SetPresenter(window.get());
  engine.SetPhysics(&physics);
  RegisterGameScenes(engine.Scenes(), kData);
  engine.Scenes().LoadScene(CameraPadScene::kBuildIndex);
  // LoadScene builds nothing yet; this frame does, so the bus controller can be looked up only
  // after it.
  engine.RunFrame(1.0 / 60.0);
  if (state.range(0) == 1 && SimpleCarController::Instance != nullptr) {
    // The interior view over the follow view, as the camera switch shows it.
    SimpleCarController::Instance->HoodCam->SetActive(true);
  }
  for (int i = 0; i < 30; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  std::vector<double> frames;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1.0 / 60.0);
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(frames.begin(), frames.end());
  // With 200 samples these are sorted entries 100 and 190.
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
  // Taken from the last frame alone, not averaged over the run.
  state.counters["draw_calls"] = render.LastFrameStats().drawCalls;
  state.counters["triangles"] = static_cast<double>(render.LastFrameStats().triangles);
}
BENCHMARK(BM_CameraPadFrameWindowed)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
