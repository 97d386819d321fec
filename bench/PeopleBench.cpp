// What the game's people cost: building a figure, animating thirty of them with and without
// resting the far ones, and drawing thirty in a real 1280 x 720 window.
#include "people/CrossingWalker.h"
#include "people/CrossingWalkers.h"
#include "people/PersonModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "traffic/SemaphorePeopleMY.h"
#include "world/SignalJunctionSite.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace citybus {
namespace {

// Times figures made by PersonModel in three settings: built one at a time, walking over junctions
// without a window, and presented in a window. The two frame benchmarks register a scene at index
// 0, load it and step the engine before timing starts, then read their counters once the timed
// loop is over. The render and physics worlds are declared ahead of the engine that holds pointers
// to them, so they are destroyed after it.
constexpr int kFigures = 30;

void BM_PersonBuild(benchmark::State& state) {
  Engine engine;
  Scene scene(engine, 9, "Bench");
  std::size_t renderers = 0;
  std::size_t triangles = 0;
  int variant = 0;
  for (auto _ : state) {
    // The variant rises with each iteration, so the 60 builds average over variants 0 to 59 rather
    // than one look.
    SceneObject& person = PersonModel::Build(scene, nullptr, variant++, "Person");
    // Counting and destroying stay out of the timing. The figure is destroyed each time so that
    // the scene does not grow from one build to the next.
    state.PauseTiming();
    // Reset per figure, so the counters describe the last one built (variant 59) and not a sum.
    renderers = 0;
    triangles = 0;
    for (const MeshRenderer* r : person.GetComponentsInChildren<MeshRenderer>(true)) {
      ++renderers;
      triangles += r->mesh->TriangleCount();
    }
    scene.DestroyObject(person);
    state.ResumeTiming();
  }
  state.counters["meshes_per_figure"] = static_cast<double>(renderers);
  state.counters["triangles_per_figure"] = static_cast<double>(triangles);
}
BENCHMARK(BM_PersonBuild)->Iterations(60)->Unit(benchmark::kMicrosecond);

// Eleven junctions 120 m apart in a row, their zebras open, the walkers on them; the camera at
// the first. Arg 0: every walker animates; arg 1: those beyond 70 m rest their animators.
void BM_CrossingWalkersFrame(benchmark::State& state) {
  Engine engine;
  RenderWorld render; // holds the camera; nothing is drawn
  PhysicsWorld physics;
  engine.Services().render = &render;
  engine.Services().physics = &physics;
  engine.SetPhysics(&physics);
  const bool rest = state.range(0) == 1;
  engine.Scenes().Register(0, "Junctions", [&](Scene& scene) {
    SceneObject& city = scene.CreateObject("City");
    for (int j = 0; j < 11; ++j) {
      SceneObject& site = scene.CreateObject("Junction", &city);
      auto& control = site.AddComponent<SignalJunctionSite>();
      for (int a = 0; a < 4; ++a) {
        SceneObject& crossing = scene.CreateObject("Crossing", &site);
        // The four crossings sit on the corners of a 12 m square: a % 2 picks x and the integer
        // division a / 2 picks z. For j = 2 and a = 3 that gives x = 240 + 12 = 252 and z = 12.
        crossing.GetTransform().SetPosition({120.0f * j + (a % 2) * 12.0f, 0.0f, (a / 2) * 12.0f});
        crossing.GetTransform().SetEulerAngles({0.0f, a % 2 == 0 ? 0.0f : 90.0f, 0.0f});
        crossing.AddComponent<BoxCollider>(glm::vec3(7.0f, 3.0f, 3.6f), glm::vec3(0, 1.5f, 0),
                                           true);
        crossing.AddComponent<SemaphorePeopleMY>().PEOPLE_CAN(true);
        SignalLine line;
        line.crossing = &crossing;
        control.lines.push_back(line);
      }
    }
    // Attached once the junctions are complete, since it is handed the finished city; the loop
    // below can then find the walkers under it.
    CrossingWalkers::Attach(scene, city, 1);
    for (CrossingWalker* w : city.GetComponentsInChildren<CrossingWalker>(true)) {
      // Zero means no limit here, not a distance of nothing. With 70 m, only the first junction's
      // crossings are in range: its furthest is about 33 m from the camera, while the second
      // junction begins 114 m along x.
      w->animateWithin = rest ? 70.0f : 0.0f;
    }
    SceneObject& eye = scene.CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({6.0f, 2.0f, -20.0f});
  });
  engine.Scenes().LoadScene(0);
  // Run untimed, so that one-off work of the first frame does not weigh on the mean.
  engine.RunFrame(1.0 / 60.0);
  int animating = 0;
  int walkers = 0;
  for (auto _ : state) {
    engine.RunFrame(1.0 / 60.0);
  }
  // A snapshot after the last timed frame. It counts Animator components under the city, and those
  // still enabled show how many were not at rest.
  for (const Animator* a :
       engine.Scenes().ActiveScene()->Find("City")->GetComponentsInChildren<Animator>(true)) {
    ++walkers;
    animating += a->Enabled() ? 1 : 0;
  }
  state.counters["walkers"] = walkers;
  state.counters["animating"] = animating;
}
BENCHMARK(BM_CrossingWalkersFrame)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Arg: figures in view (0 or 30), walking on a plain ground under a sun with shadows.
void BM_PeopleFrameWindowed(benchmark::State& state) {
  std::unique_ptr<Window> window;
  try {
    window = Window::Open("citybus bench", 1280, 720);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // With vsync on, a frame would wait for the display and the samples would show its refresh rate
  // instead of the cost of drawing.
  window->SetVsync(false);
  RenderWorld render;
  window->SetWorld(&render);
  Engine engine;
  engine.Services().render = &render;
  // As the presenter, the window is served from within RunFrame, so the timed loop has no separate
  // call to present.
  engine.SetPresenter(window.get());
  const int count = static_cast<int>(state.range(0));
  engine.Scenes().Register(0, "People", [&](Scene& scene) {
    SceneObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({80.0f, 80.0f})),
                                      std::make_shared<Material>(glm::vec4(0.6f)));
    SceneObject& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({40.0f, 30.0f, 0.0f});
    sun.AddComponent<DirectionalLight>();
    for (int i = 0; i < count; ++i) {
      SceneObject& person = PersonModel::Build(scene, nullptr, i, "Person");
      // Rows of ten, centred on x = 0 from -5.4 to 5.4. Figure 23 stands at x = 3 * 1.2 - 5.4 =
      // -1.8 and z = 2 * 2 = 4.
      person.GetTransform().SetPosition({(i % 10) * 1.2f - 5.4f, 0.0f, (i / 10) * 2.0f});
      person.GetComponent<Animator>()->defaultState = PersonModel::kWalk;
    }
    SceneObject& eye = scene.CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0.0f, 2.5f, -9.0f});
    eye.GetTransform().SetEulerAngles({10.0f, 0.0f, 0.0f});
  });
  engine.Scenes().LoadScene(0);
  // Half a second of game time to warm up, kept out of the samples.
  for (int i = 0; i < 30; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  std::vector<double> frames;
  for (auto _ : state) {
    // Timed by hand as well as by the library, because the median and the 95th percentile need the
    // single samples.
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1.0 / 60.0);
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  // Multiplying before dividing matters in integers: 300 * 95 / 100 is index 285, whereas 95 / 100
  // on its own would be 0.
  state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
  state.counters["draw_calls"] = render.LastFrameStats().drawCalls;
  state.counters["triangles"] = static_cast<double>(render.LastFrameStats().triangles);
}
BENCHMARK(BM_PeopleFrameWindowed)
    ->Arg(0)
    ->Arg(kFigures)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
