// Frame time of a small street: ground, 200 static buildings, a bus, the sun with shadows and
// eight street lamps, drawn at 1280x720 in an off-screen window.
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PointLight.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

namespace citybus {
namespace {

// Draws one fixed street at three quality levels and times each frame until the GPU has finished
// it. BenchWindow opens a single window on first use and every run shares it, while BM_StreetFrame
// makes its own quality settings, render world and engine and attaches that world to the window
// for the length of the run. BuildStreet places everything by arithmetic on the loop index,
// without random numbers, so the layout is the same for each level.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBuildings = 200;
constexpr int kLamps = 8;

// Kept for the whole run: Mesa frees a little less than it took when a context goes, which the
// sanitizer build would report at exit.
Window* BenchWindow(std::string& whyNot) {
  // Declared ahead of the window because the window's initialiser writes to it.
  static std::string failure;
  // A static initialiser runs once, so a failed opening is not tried again: later runs get the
  // same null pointer and the same reason.
  static Window* window = [] {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Whether the variable was set is remembered here. A driver chosen by the user is left alone;
    // offscreen is used only when there was none, and is removed again after opening.
    const std::optional<std::string> kept =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    if (!kept) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    Window* opened = nullptr;
    try {
      opened = Window::Open("render bench", kWidth, kHeight).release();
      opened->SetVsync(false);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (!kept) {
      unsetenv("SDL_VIDEODRIVER");
    }
    return opened;
  }();
  whyNot = failure;
  return window;
}

// The direction needs some length and must not point straight up or down, since it is normalised
// and then combined with the y axis as up.
void Look(Transform& transform, const glm::vec3& direction) {
  transform.SetRotation(glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)));
}

void BuildStreet(Scene& scene) {
  auto asphalt = std::make_shared<Material>(glm::vec4(1.0f));
  asphalt->texture = ProceduralTextures::Asphalt(256, 1);
  asphalt->textureScale = glm::vec2(40.0f);
  scene.CreateObject("Ground").AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Plane({400.0f, 400.0f}, {8, 8})), asphalt);

  // Four facades shared by the buildings, in two rows along the street.
  std::vector<std::shared_ptr<Material>> facades;
  for (int i = 0; i < 4; ++i) {
    auto facade = std::make_shared<Material>(glm::vec4(1.0f));
    facade->texture = ProceduralTextures::WindowGrid(FacadeStyle{}, static_cast<std::uint64_t>(i));
    facade->textureScale = glm::vec2(2.0f, 3.0f);
    facades.push_back(facade);
  }
  // One mesh, 1 m tall, serves all the buildings; each gets its height from its scale.
  auto block = std::make_shared<Mesh>(MeshBuilder::Box({10.0f, 1.0f, 10.0f}));
  for (int i = 0; i < kBuildings; ++i) {
    SceneObject& building = scene.CreateObject("Building" + std::to_string(i));
    const float side = i % 2 == 0 ? -14.0f : 14.0f;
    // Scatters the heights between 8 and 30 m in a repeatable way: building 1 gets 8 + 37 % 23 =
    // 22 m.
    const float height = 8.0f + static_cast<float>((i * 37) % 23);
    // Each four buildings share a z, at x = -14, 14, -28 and 28. Building 3 has side 14 and (3 /
    // 2) % 2 = 1, hence x = 28 and z = -100. Half the height as y stands the base on the ground.
    building.GetTransform().SetPosition(
        {side + ((i / 2) % 2) * side, height * 0.5f, static_cast<float>(i / 4) * 12.0f - 100.0f});
    building.GetTransform().localScale = {1.0f, height, 1.0f};
    auto& renderer = building.AddComponent<MeshRenderer>(block, facades[i % facades.size()]);
    // Set while the scene is being built, ahead of the warm-up frames in which the buildings are
    // merged.
    renderer.isStatic = true;
  }

  SceneObject& bus = scene.CreateObject("Bus");
  bus.GetTransform().SetPosition({3.0f, 1.6f, 0.0f});
  bus.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::BevelledBox({2.55f, 3.2f, 12.0f}, 0.15f)),
      std::make_shared<Material>(glm::vec4(0.9f, 0.75f, 0.1f, 1.0f)));

  SceneObject& sun = scene.CreateObject("Sun");
  Look(sun.GetTransform(), {0.4f, -1.0f, 0.6f});
  sun.AddComponent<DirectionalLight>();

  for (int i = 0; i < kLamps; ++i) {
    SceneObject& lamp = scene.CreateObject("Lamp" + std::to_string(i));
    // The lamps alternate between the two sides, 10 m apart along z from -20 to 50.
    lamp.GetTransform().SetPosition({i % 2 == 0 ? -7.0f : 7.0f, 5.0f, i * 10.0f - 20.0f});
    auto& light = lamp.AddComponent<PointLight>();
    light.colour = {1.0f, 0.85f, 0.6f};
    light.range = 12.0f;
  }

  SceneObject& eye = scene.CreateObject("Camera");
  // Eight metres behind the bus, whose 12 m body ends at z = -6, and looking slightly down over
  // it.
  eye.GetTransform().SetPosition({3.0f, 5.5f, -14.0f});
  Look(eye.GetTransform(), {0.0f, -0.25f, 1.0f});
  eye.AddComponent<Camera>();
}

// Sorts its own copy and rounds the index down: with 200 samples, 0.95 * 199 = 189.05 gives index
// 189, and the median is index 99, the lower of the middle two. The samples must not be empty.
double Percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

// One frame: the engine's step, drawing and presenting, waiting for GL to finish.
void BM_StreetFrame(benchmark::State& state) {
  std::string whyNot;
  Window* window = BenchWindow(whyNot);
  if (window == nullptr) {
    state.SkipWithError(("no GL context: " + whyNot).c_str());
    return;
  }
  QualitySettings quality;
  quality.SetQualityLevel(static_cast<int>(state.range(0)));
  RenderWorld world;
  world.SetQuality(&quality);
  Engine engine;
  engine.Services().render = &world;
  engine.Scenes().Register(0, "Street", BuildStreet);
  engine.Scenes().LoadScene(0);
  window->SetWorld(&world);
  // The first frames upload meshes and textures and merge the buildings.
  for (int i = 0; i < 3; ++i) {
    engine.RunFrame(1.0 / 60.0);
    window->Present();
  }
  // Drains the work queued by the warm-up, which the first timed frame would otherwise have to
  // wait for.
  glFinish();

  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1.0 / 60.0);
    window->Present();
    // GL may queue commands and return early. Without this wait the sample would cover handing the
    // work over, not carrying it out.
    glFinish();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The library expects manual time in seconds; the samples for the percentiles are kept in
    // milliseconds.
    state.SetIterationTime(took.count());
    frameMs.push_back(took.count() * 1000.0);
  }
  // Refers to the last frame drawn, not to an average over the run.
  const FrameStats& stats = world.LastFrameStats();
  state.counters["median_ms"] = Percentile(frameMs, 0.5);
  state.counters["p95_ms"] = Percentile(frameMs, 0.95);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  // The window outlives this function but the world does not, so the pointer has to be cleared
  // before the world goes.
  window->SetWorld(nullptr);
}
BENCHMARK(BM_StreetFrame)
    ->Arg(QualitySettings::kHighest)
    ->Arg(3)
    ->Arg(QualitySettings::kLowest)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
