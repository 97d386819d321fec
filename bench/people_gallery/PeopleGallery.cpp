// The figures close up: every look in rows on a pavement, the front row walking towards the
// camera, the middle row standing idle and the back row seated on a bench, lit by a low sun.
// Writes one picture:  people_gallery OUT.png [walk|idle|sit|all] [first variant]
#include "people/PersonModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"

#include <cstdio>
#include <memory>
#include <string>

namespace citybus {
namespace {

// Sets up a posed scene of figures, runs it for a moment so that the animations are under way, and
// saves one captured frame as a PNG. The callback registered by main calls Ground, adds sun and
// camera, and has Row place the figures for the chosen view. The scene must be registered before
// it is loaded, and the capture requested before the frame it is to hold. The program returns 2
// when the output name is missing, 1 when the window or the picture fails, and 0 otherwise.
void Ground(Scene& scene) {
  SceneObject& ground = scene.CreateObject("Pavement");
  ground.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Plane({60.0f, 60.0f})),
      std::make_shared<Material>(glm::vec4(0.62f, 0.62f, 0.6f, 1.0f)));
  SceneObject& bench = scene.CreateObject("Bench");
  // Half of the 0.42 m height, so the bench stands on the pavement. It reaches from z = 2.95 to
  // 3.45, which takes in the seated row at z = 3.
  bench.GetTransform().localPosition = {0.0f, 0.21f, 3.2f};
  bench.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Box({9.0f, 0.42f, 0.5f})),
      std::make_shared<Material>(glm::vec4(0.35f, 0.22f, 0.12f, 1.0f)));
}

// A row of figures across x at depth z, each playing the state; walkers move towards -z.
void Row(Scene& scene, int first, int count, float z, const char* state, float spacing) {
  for (int i = 0; i < count; ++i) {
    SceneObject& person = PersonModel::Build(scene, nullptr, first + i, "P" + std::to_string(i));
    // Centres the row on x = 0. Ten figures at 0.85 m run from -4.5 * 0.85 = -3.825 to 3.825;
    // dividing by 2.0f keeps the half that integers would lose.
    const float x = (static_cast<float>(i) - (count - 1) / 2.0f) * spacing;
    person.GetTransform().SetPosition({x, 0.0f, z});
    // Facing the camera (which looks along +z from behind -z).
    person.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    auto* animator = person.GetComponent<Animator>();
    animator->defaultState = state;
    // Wrapped in a string so that the text is compared and not the two pointers.
    if (std::string(state) == PersonModel::kWalk) {
      auto& mover = person.AddComponent<PathMover>();
      SceneObject& goal = scene.CreateObject("Goal" + std::to_string(i));
      // Straight ahead at the same x, and so far off that no walker arrives during the few frames
      // before the picture.
      goal.GetTransform().SetPosition({x, 0.0f, z - 40.0f});
      // The mover keeps a pointer to the goal's transform, so the goal has to stay in the scene as
      // long as the figure walks.
      mover.waypoints = {&goal.GetTransform()};
      mover.speed = PersonModel::kWalkSpeed;
      mover.startOnEnable = true;
    }
  }
}

} // namespace
} // namespace citybus

int main(int argc, char** argv) {
  using namespace citybus;
  if (argc < 2) {
    std::fprintf(stderr, "usage: people_gallery OUT.png [walk|idle|sit|all] [first variant]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string what = argc > 2 ? argv[2] : "all";
  // Text that is not a number gives 0 from atoi, so a mistyped variant starts at the first look.
  const int first = argc > 3 ? std::atoi(argv[3]) : 0;
  std::unique_ptr<Window> window;
  try {
    window = Window::Open("citybus people", 1280, 720);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "people_gallery: %s\n", e.what());
    return 1;
  }
  RenderWorld render;
  window->SetWorld(&render);
  Engine engine;
  engine.Services().render = &render;
  engine.SetPresenter(window.get());
  // Captures main's locals by reference, which holds because they live until the program ends.
  engine.Scenes().Register(0, "Gallery", [&](Scene& scene) {
    Ground(scene);
    SceneObject& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({38.0f, 30.0f, 0.0f});
    sun.AddComponent<DirectionalLight>();
    SceneObject& eye = scene.CreateObject("Camera");
    auto& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 40.0f;
    // Thirty consecutive variants in all: from 0, the seated row shows 0 to 9, the idle row 10 to
    // 19 and the walkers 20 to 29.
    if (what == "all") {
      Row(scene, first, 10, 3.0f, PersonModel::kSitting, 0.85f);
      Row(scene, first + 10, 10, 1.0f, PersonModel::kIdle, 0.85f);
      Row(scene, first + 20, 10, -1.0f, PersonModel::kWalk, 0.85f);
      eye.GetTransform().SetPosition({0.0f, 1.7f, -10.5f});
      eye.GetTransform().SetEulerAngles({6.0f, 0.0f, 0.0f});
    } else {
      // Any word other than all, walk or sit ends up as idle, without an error.
      const char* state = what == "walk"  ? PersonModel::kWalk
                          : what == "sit" ? PersonModel::kSitting
                                          : PersonModel::kIdle;
      // Seated figures need z = 3 to be on the bench; the others stand nearer the camera, clear of
      // it.
      Row(scene, first, 5, what == "sit" ? 3.0f : 1.0f, state, 1.0f);
      eye.GetTransform().SetPosition({0.0f, 1.3f, what == "sit" ? -2.2f : -3.2f});
      eye.GetTransform().SetEulerAngles({5.0f, 0.0f, 0.0f});
      if (what == "walk") {
        // Seen from ahead and to the side, where a stride shows.
        eye.GetTransform().SetPosition({-4.6f, 1.3f, -4.4f});
        eye.GetTransform().SetEulerAngles({6.0f, 42.0f, 0.0f});
      }
    }
  });
  engine.Scenes().LoadScene(0);
  // About two thirds of a second of game time, enough to bring the walkers into mid-stride.
  for (int i = 0; i < 40; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  // The request goes in before the extra frame, whose picture is then collected.
  window->RequestCapture();
  engine.RunFrame(1.0 / 60.0);
  const std::optional<Bitmap> frame = window->TakeCapture();
  std::string error;
  // The missing frame is tested first, so an empty result is never dereferenced.
  if (!frame || !frame->SavePng(out, error)) {
    std::fprintf(stderr, "people_gallery: cannot write %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
