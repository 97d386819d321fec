// The garage frames its bus in the room its controls leave: at 16:9, 4:3 and a tall phone's
// 19.5:9, every bus stands clear of every control, inside the screen, and still fills its room.
#include "menu/UI_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"
#include "presentation/OrbitFraming.h"
#include "presentation/garageOrbit.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// The screen rectangle round every mesh of a bus, as the camera sees it.
UiRect OnScreen(const SceneObject& bus, const Camera& camera, glm::ivec2 screen) {
  // The box starts inside out, so the first corner projected sets both its ends and later ones can
  // only widen it.
  UiRect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
  for (const MeshRenderer* renderer : bus.GetComponentsInChildren<MeshRenderer>()) {
    const Bounds local = renderer->mesh->LocalBounds();
    const glm::mat4 toWorld = renderer->GetTransform().LocalToWorld();
    // The three low bits of i choose the corner: i = 5, binary 101, takes the greatest x, the
    // least y and the greatest z.
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner{(i & 1) ? local.max.x : local.min.x,
                             (i & 2) ? local.max.y : local.min.y,
                             (i & 4) ? local.max.z : local.min.z};
      // Each corner is projected on its own because perspective and the bus's turn can make any of
      // the eight the outermost on screen. The depth in p.z is dropped afterwards.
      const glm::vec3 p =
          camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(corner, 1.0f)), screen);
      box.min = glm::min(box.min, glm::vec2(p));
      box.max = glm::max(box.max, glm::vec2(p));
    }
  }
  return box;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 fail on 10 < 10.
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class GarageFramingTest : public testing::GameFixture {
protected:
  void OpenGarage(glm::ivec2 screen) {
    // A fresh store for each call, since one test opens the garage three times and nothing saved
    // under one screen shape may reach the next.
    prefs = PreferenceStore::InMemory();
    prefs->SetInt("FirstTimePlay", 1);
    // The interface and the render world must be given the same size, or the controls and the
    // projected bus would be measured on different screens.
    ui.SetScreenSize(screen);
    render.SetScreenSize(screen);
    StartGame();
    engine->Services().audio = audio.get();
    engine->Services().ui = &ui;
    engine->Services().render = &render;
    ASSERT_TRUE(RunUntilScene(1));
    Frames(2);
    UI_Manager::Instance->Initialize(6);
    // Time for the camera to ease to its resting view; measuring sooner would catch it on the way.
    Frames(300);
  }
  const Camera& GarageCamera() const {
    return *engine->Scenes().Find("CameraRig/Main Camera")->GetComponent<Camera>();
  }
  // Every control of the garage that shows, with its path.
  std::vector<std::pair<std::string, UiRect>> Controls() const {
    std::vector<std::pair<std::string, UiRect>> controls;
    for (const char* path : {"Canvas/GaragePanel/Back", "Canvas/GaragePanel/G_Previous",
                             "Canvas/GaragePanel/G_Next", "Canvas/GaragePanel/Upgrades",
                             "Canvas/GaragePanel/G_Color0", "Canvas/GaragePanel/G_Color1",
                             "Canvas/GaragePanel/G_Color2", "Canvas/GaragePanel/ColourAd",
                             "Canvas/GaragePanel/G_Play_btn", "Canvas/GaragePanel/G_UnlockBtn",
                             "Canvas/GaragePanel/BusPricePanel", "Canvas/TopCoinsBar"}) {
      const SceneObject* control = engine->Scenes().Find(path);
      EXPECT_NE(control, nullptr) << path;
      if (control == nullptr) {
        continue;
      }
      // A control without a rectangle is left out instead of failing, so the list holds only what
      // could cover the bus at this moment.
      if (const std::optional<UiRect> rect = ui.ScreenRect(*control)) {
        controls.emplace_back(path, *rect);
      }
    }
    return controls;
  }

  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  UiSystem ui;
  RenderWorld render;
};

TEST_F(GarageFramingTest, EveryBusStandsClearOfTheControlsAtEveryScreenShape) {
  // The sizes give the ratios named: 1280 / 720 is 1.78, 1024 / 768 is 1.33 and 1560 / 720 is
  // 2.17, which is 19.5 / 9.
  const struct {
    const char* shape;
    glm::ivec2 screen;
  } shapes[] = {{"16:9", {1280, 720}}, {"4:3", {1024, 768}}, {"19.5:9", {1560, 720}}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.shape);
    OpenGarage(shape.screen);
    const UiRect room = *ui.ScreenRect(*engine->Scenes().Find("Canvas/GaragePanel/BusSpace"));
    for (std::size_t bus = 0; bus < UI_Manager::Instance->Buses.size(); ++bus) {
      // The first bus is already on show when the garage opens, so the menu steps on only from the
      // second. The assertion that the model is active catches the index and the menu falling out
      // of step.
      if (bus > 0) {
        UI_Manager::Instance->NextCar();
        Frames(300);
      }
      const SceneObject& model = *UI_Manager::Instance->Buses[bus].Bus;
      SCOPED_TRACE(model.Name());
      ASSERT_TRUE(model.ActiveInHierarchy());
      const UiRect seen = OnScreen(model, GarageCamera(), shape.screen);
      EXPECT_GE(seen.min.x, 0.0f);
      EXPECT_GE(seen.min.y, 0.0f);
      EXPECT_LE(seen.max.x, static_cast<float>(shape.screen.x));
      EXPECT_LE(seen.max.y, static_cast<float>(shape.screen.y));
      const auto controls = Controls();
      // Twelve paths are looked up and not all need show, but at least eight must, or the overlap
      // loop could pass with hardly anything to compare.
      EXPECT_GE(controls.size(), 8u);
      for (const auto& [path, rect] : controls) {
        EXPECT_FALSE(Overlap(seen, rect)) << path;
      }
      // Clear of the controls, yet not lost in its room.
      const glm::vec2 share = seen.Size() / room.Size();
      // The larger share counts, since a long bus meets the sides of its room well before the top:
      // 0.70 x 0.30 passes, 0.50 x 0.50 does not.
      EXPECT_GT(std::max(share.x, share.y), 0.55f) << share.x << " x " << share.y;
      // Zoomed out as far as the pinch goes, the camera is still over the studio's floor.
      const SceneObject& rig = *engine->Scenes().Find("CameraRig");
      const auto& orbit =
          *engine->Scenes().Find("CameraRig/Main Camera")->GetComponent<garageOrbit>();
      // Orbit distances are counted in the rig's unit, so the farthest eye is worked out as
      // distanceMax * unit straight back along the present view, without moving the camera.
      const float unit = rig.GetComponent<OrbitFraming>()->Unit();
      const glm::vec3 eye =
          rig.GetTransform().Position() + GarageCamera().GetTransform().Rotation() *
                                              glm::vec3(0.0f, 0.0f, -orbit.distanceMax * unit);
      EXPECT_LT(glm::length(glm::vec2(eye.x, eye.z)), 35.0f);
      EXPECT_GE(orbit.distanceMax, garageOrbit::kStartDistance) << "the resting view is kept";
    }
    // Ends this run by hand so the next shape starts a new game. GoogleTest calls TearDown once
    // more after the test body, so it has to bear being called twice.
    TearDown();
  }
}

} // namespace
} // namespace citybus
