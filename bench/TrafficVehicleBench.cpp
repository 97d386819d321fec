// What the traffic's vehicle models cost: building one (the pool builds twenty a level), and
// drawing one in a real 1280 x 720 window, lamps dark and lit: draw calls and triangles a kind.
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "traffic/TrafficVehicleModel.h"
#include "traffic/TrafficVehicleShape.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace citybus {
namespace {

// Measures a traffic vehicle in two ways: the time to build its objects, with draws counted from
// the meshes, and the time of a windowed frame, with draws reported by the renderer. Both
// benchmarks take as first argument an index into TrafficVehicleShape::kKinds, so the values
// registered, 0 to 6, must be valid there. BuildTrafficVehicleModel fills a root created by the
// caller and returns the parts, through which the lamps are switched on or off.
TrafficVehicleKind KindOf(const benchmark::State& state) {
  return TrafficVehicleShape::kKinds[static_cast<std::size_t>(state.range(0))];
}

// Submeshes drawn by the tree as it stands, and their triangles.
void CountDrawn(const SceneObject& root, double& draws, double& triangles) {
  // The results are overwritten, not added to, so the same variables can be passed in every
  // iteration.
  draws = 0;
  triangles = 0;
  for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
    draws += static_cast<double>(r->mesh->SubMeshCount());
    triangles += static_cast<double>(r->mesh->TriangleCount());
  }
}

void BM_TrafficVehicleBuild(benchmark::State& state) {
  const TrafficVehicleKind kind = KindOf(state);
  Engine engine;
  Scene scene(engine, 9, "Bench");
  std::uint32_t variant = 0;
  double dark = 0, lit = 0, triangles = 0, litTriangles = 0;
  for (auto _ : state) {
    SceneObject& root = scene.CreateObject("Vehicle");
    const TrafficVehicleParts parts = BuildTrafficVehicleModel(scene, root, kind, variant++);
    state.PauseTiming();
    // The dark count has to come before the lamps are switched on; the same tree is then counted
    // again with them lit.
    CountDrawn(root, dark, triangles);
    parts.headLights->SetActive(true);
    parts.brakeLights->SetActive(true);
    CountDrawn(root, lit, litTriangles);
    // Removes the vehicle untimed, so that each build starts from an equally empty scene.
    scene.DestroyObject(root);
    state.ResumeTiming();
  }
  state.SetLabel(TrafficVehicleShape::Name(kind));
  state.counters["draws_dark"] = dark;
  state.counters["draws_lit"] = lit;
  // The triangles are those of the lit tree, and all the counts come from the last of the 30
  // variants built.
  state.counters["triangles"] = litTriangles;
}
BENCHMARK(BM_TrafficVehicleBuild)->DenseRange(0, 6)->Iterations(30)->Unit(benchmark::kMicrosecond);

// Args: the kind, and 1 for lamps lit. No sun, so the figures are the vehicle's own draws.
void BM_TrafficVehicleFrameWindowed(benchmark::State& state) {
  std::unique_ptr<Window> window;
  try {
    window = Window::Open("citybus bench", 1280, 720);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // Waiting for the display's refresh would hide the cost of so small a scene.
  window->SetVsync(false);
  QualitySettings quality;
  RenderWorld render;
  render.SetQuality(&quality);
  window->SetWorld(&render);
  Engine engine;
  engine.Services().render = &render;
  engine.SetPresenter(window.get());
  const TrafficVehicleKind kind = KindOf(state);
  const bool lit = state.range(1) != 0;
  engine.Scenes().Register(0, "Vehicle", [kind, lit](Scene& scene) {
    SceneObject& camera = scene.CreateObject("Camera");
    camera.GetTransform().SetPosition({4.0f, 2.0f, 8.0f});
    // From the camera at (4, 2, 8) this direction leads to (0, 0.8, 0), a point just above the
    // origin where the vehicle stands.
    camera.GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(-4.0f, -1.2f, -8.0f)), glm::vec3(0, 1, 0)));
    camera.AddComponent<Camera>();
    SceneObject& root = scene.CreateObject("Vehicle");
    // The variant is fixed at 0, so the dark and lit runs of a kind differ only in their lamps.
    const TrafficVehicleParts parts = BuildTrafficVehicleModel(scene, root, kind, 0);
    parts.headLights->SetActive(lit);
    parts.brakeLights->SetActive(lit);
  });
  engine.Scenes().LoadScene(0);
  // Five untimed frames keep first-use work out of the mean of the 20 that follow.
  for (int i = 0; i < 5; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  for (auto _ : state) {
    engine.RunFrame(1.0 / 60.0);
  }
  state.SetLabel(std::string(TrafficVehicleShape::Name(kind)) + (lit ? " lit" : " dark"));
  state.counters["draw_calls"] = render.LastFrameStats().drawCalls;
  state.counters["triangles"] = static_cast<double>(render.LastFrameStats().triangles);
  // The render world is destroyed before the window, being declared later, so the window must let
  // go of it first.
  window->SetWorld(nullptr);
}
BENCHMARK(BM_TrafficVehicleFrameWindowed)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
