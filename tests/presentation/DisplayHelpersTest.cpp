// The small display helpers, each on a scene of its own.
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "presentation/Counter.h"
#include "presentation/DirectionHelper.h"
#include "presentation/DisableAfter.h"
#include "presentation/Disable_XP.h"
#include "presentation/Draw_Gizmos.h"
#include "presentation/FPSDisplay.h"
#include "presentation/TimeRemainingAnim.h"
#include "presentation/WorldToScreenPoint.h"
#include "support/LogCapture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace citybus {
namespace {

// Runs each helper inside a real engine with a render world and an interface. Build loads the
// scene and runs one frame, and time then moves only through Frames, so tests can place timed
// effects by counting frames.
class DisplayHelpersTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Services().render = &render;
    engine.Services().ui = &ui;
    // The canvas's reference size, so one interface unit is one pixel.
    ui.SetScreenSize({1920, 1080});
  }
  void Build(std::function<void(Scene&)> build) {
    engine.Scenes().Register(0, "Helpers", [build](Scene& scene) { build(scene); });
    engine.Scenes().LoadScene(0);
    Frames(1);
  }
  // 1/64 s is exact in binary, so adding it up frame after frame gathers no rounding error and the
  // sums in the tests can be worked out by hand.
  void Frames(int count, double dt = 1.0 / 64.0) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(dt);
    }
  }
  static SceneObject& Widget(Scene& scene, SceneObject& parent, const std::string& name) {
    SceneObject& widget = scene.CreateObject(name, &parent);
    widget.AddComponent<RectTransform>().SetCorner({0.5f, 0.5f}, {100, 100});
    return widget;
  }

  // The engine keeps pointers to both, so they are declared before it and destroyed after it.
  RenderWorld render;
  UiSystem ui;
  Engine engine;
};

TEST_F(DisplayHelpersTest, TheCounterCountsDownFromFourThenUnlocksClose) {
  Label* label = nullptr;
  Button* close = nullptr;
  Counter* counter = nullptr;
  Build([&](Scene& scene) {
    SceneObject& panel = scene.CreateObject("RevivePanel");
    panel.AddComponent<Canvas>();
    SceneObject& count = Widget(scene, panel, "Count");
    label = &count.AddComponent<Label>();
    // The counter is never handed this button; it has to find its sibling by itself.
    close = &Widget(scene, panel, "Close").AddComponent<Button>();
    close->SetInteractable(false);
    counter = &count.AddComponent<Counter>();
  });
  EXPECT_EQ(label->text, "4") << "5, then the first count at once";
  // Called by hand with no frame in between, so the clock stands still and these are the only
  // counts: 4, 3, 2.
  counter->CounterFunction();
  counter->CounterFunction();
  EXPECT_EQ(label->text, "2");
  // Hidden and shown again: from the start.
  label->Object().SetActive(false);
  // Hiding alone puts the text back to 5; showing it again then makes the first count at once.
  EXPECT_EQ(label->text, "5");
  label->Object().SetActive(true);
  EXPECT_EQ(label->text, "4");
  counter->CounterFunction();
  counter->CounterFunction();
  counter->CounterFunction();
  EXPECT_EQ(label->text, "1");
  EXPECT_FALSE(close->Interactable());
  counter->CounterFunction();
  EXPECT_FALSE(label->Object().ActiveSelf()) << "the fourth call hides the count";
  EXPECT_TRUE(close->Interactable()) << "and unlocks Close";
}

// Text that is not a number must open Close and report the problem, instead of leaving a panel
// that can never be closed.
TEST_F(DisplayHelpersTest, ACounterThatCannotBeReadUnlocksRatherThanTrapsThePlayer) {
  Label* label = nullptr;
  Button* close = nullptr;
  Counter* counter = nullptr;
  Build([&](Scene& scene) {
    SceneObject& panel = scene.CreateObject("Panel");
    SceneObject& count = Widget(scene, panel, "Count");
    label = &count.AddComponent<Label>();
    close = &Widget(scene, panel, "Close").AddComponent<Button>();
    close->SetInteractable(false);
    counter = &count.AddComponent<Counter>();
  });
  // Has to exist before the call whose message it is to catch.
  testing::LogCapture log("presentation");
  label->text = "soon";
  counter->CounterFunction();
  EXPECT_TRUE(close->Interactable());
  EXPECT_TRUE(log.Reported("not a number"));
}

TEST_F(DisplayHelpersTest, TheFrameRateIsTheAverageSinceTheStart) {
  FPSDisplay* fps = nullptr;
  Label* label = nullptr;
  Build([&](Scene& scene) {
    SceneObject& text = scene.CreateObject("Fps");
    label = &text.AddComponent<Label>();
    fps = &text.AddComponent<FPSDisplay>();
    fps->display_Text = label;
  });
  const std::uint64_t first = engine.GetClock().FrameCount();
  const double started = engine.GetClock().UnscaledTime();
  // Build has already run one frame, which the sums below include.
  ASSERT_EQ(first, 1u);
  ASSERT_NEAR(started, 1.0 / 64.0, 1e-12);
  // 1 + 575 frames of 1/64 s make exactly 9 s.
  Frames(575);            // 576 frames in the first 9 s,
  Frames(32, 1.0 / 32.0); // then a slow last second of 32
  EXPECT_EQ(engine.GetClock().FrameCount(), 608u);
  // 60.8 is cut to 60, not rounded to 61. A rate taken from the latest frames alone would show 32.
  EXPECT_EQ(fps->avgFrameRate, 60) << "608 frames in 10 s";
  EXPECT_EQ(label->text, "60 FPS");
}

// Hiding the object does not cancel a pending call. Counted from the end of Build, the showings at
// 0, 0.2 and 0.31 s have calls due at about 0.3, 0.5 and 0.61 s, and each call hides whatever is
// showing when it comes.
TEST_F(DisplayHelpersTest, EachShowingOfDisableAfterHidesItAgainAndTheFirstCallStillCounts) {
  SceneObject* flash = nullptr;
  Build([&](Scene& scene) {
    flash = &scene.CreateObject("Flash");
    flash->AddComponent<DisableAfter>();
  });
  Frames(13); // 0.2 s
  EXPECT_TRUE(flash->ActiveSelf());
  flash->SetActive(false);
  flash->SetActive(true);
  Frames(7); // 0.31 s after the first showing, 0.11 s after the second
  EXPECT_FALSE(flash->ActiveSelf()) << "the first call hid it";
  flash->SetActive(true); // at 0.31 s; the second showing's call is still due at 0.5 s
  // 26 frames, 0.41 s: between the first call and the second.
  Frames(6);
  EXPECT_TRUE(flash->ActiveSelf());
  // 33 frames, 0.52 s: past the second call, but before the one due at 0.61 s.
  Frames(7);
  EXPECT_FALSE(flash->ActiveSelf()) << "the second call hid it, before its own 0.3 s";
}

TEST_F(DisplayHelpersTest, DisableXPAndTheGizmoBox) {
  SceneObject* xp = nullptr;
  Draw_Gizmos* gizmo = nullptr;
  Build([&](Scene& scene) {
    xp = &scene.CreateObject("XP");
    xp->AddComponent<Disable_XP>();
    SceneObject& marker = scene.CreateObject("Marker");
    marker.GetTransform().localPosition = {1.0f, 2.0f, 3.0f};
    gizmo = &marker.AddComponent<Draw_Gizmos>();
    gizmo->length = {2.0f, 1.0f, 4.0f};
    gizmo->PositionOffset = {0.0f, 0.5f, 0.0f};
  });
  xp->GetComponent<Disable_XP>()->Disable();
  EXPECT_FALSE(xp->ActiveSelf());
  const Draw_Gizmos::GizmoBox box = gizmo->Box();
  // Position plus offset, 2 + 0.5 in y. These values are exact in binary, so comparing with == is
  // fine.
  EXPECT_EQ(box.centre, glm::vec3(1.0f, 2.5f, 3.0f));
  EXPECT_EQ(box.size, glm::vec3(2.0f, 1.0f, 4.0f));
  EXPECT_EQ(box.colour, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
}

TEST_F(DisplayHelpersTest, TheRemainingTimeIsWrittenAsPlainWholeSeconds) {
  TimeRemainingAnim* anim = nullptr;
  Label* label = nullptr;
  Build([&](Scene& scene) {
    SceneObject& text = scene.CreateObject("Time");
    label = &text.AddComponent<Label>();
    label->text = "unchanged";
    anim = &text.AddComponent<TimeRemainingAnim>();
    anim->TimeRemaining = label;
  });
  // The remaining callback is not set yet, and the label must then keep its text.
  anim->UpdateTime();
  EXPECT_EQ(label->text, "unchanged") << "no clock to read yet";
  // Fractions are cut off, 600 s is not turned into minutes, and both negative time and NaN show
  // as 0. NaN needs its own case because every ordered comparison with it is false.
  const struct {
    float seconds;
    const char* shown;
  } cases[] = {{99.7f, "99"},
               {600.0f, "600"},
               {0.4f, "0"},
               {-3.0f, "0"},
               {std::numeric_limits<float>::quiet_NaN(), "0"}};
  for (const auto& c : cases) {
    anim->remaining = [&c] { return c.seconds; };
    anim->UpdateTime();
    EXPECT_EQ(label->text, c.shown) << c.seconds;
  }
}

TEST_F(DisplayHelpersTest, TheArrowsLightUpInTurnAndTheMarkerPointsAtTheStation) {
  std::vector<Image*> arrows;
  DirectionHelper* helper = nullptr;
  SceneObject* bus = nullptr;
  SceneObject* station = nullptr;
  Build([&](Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& marker = Widget(scene, canvas, "Direction");
    for (int i = 0; i < 3; ++i) {
      Image& image = Widget(scene, marker, "Arrow" + std::to_string(i)).AddComponent<Image>();
      // The opacity the fades start from; half way to 1 is (0.2 + 1) / 2 = 0.6.
      image.colour.a = 0.2f;
      arrows.push_back(&image);
    }
    helper = &marker.AddComponent<DirectionHelper>();
    bus = &scene.CreateObject("Bus");
    station = &scene.CreateObject("Station");
    station->GetTransform().localPosition = {30.0f, 0.0f, 0.0f};
  });
  // The test never fills TargetSprites: the helper has to collect its child images, in order.
  EXPECT_EQ(helper->TargetSprites[1], arrows[1]);
  // Each fade takes 0.8 s and starts when the one before ends, so 0.4 s and 1.2 s are the
  // midpoints of the first two. The tolerance of 0.05 absorbs the part of a frame by which these
  // counts overshoot.
  Frames(26); // 0.4 s: half way through the first fade
  EXPECT_NEAR(arrows[0]->Opacity(), 0.6f, 0.05f);
  EXPECT_FLOAT_EQ(arrows[1]->Opacity(), 0.2f);
  Frames(52); // 1.2 s: the second half way
  EXPECT_FLOAT_EQ(arrows[0]->Opacity(), 1.0f) << "and stays lit";
  EXPECT_NEAR(arrows[1]->Opacity(), 0.6f, 0.05f);
  EXPECT_FLOAT_EQ(arrows[2]->Opacity(), 0.2f);
  // 198 frames, about 3.1 s, is past the end of the third fade at 2.4 s.
  Frames(120);
  for (const Image* arrow : arrows) {
    EXPECT_FLOAT_EQ(arrow->Opacity(), 1.0f);
  }
  // Unset until now, so the fades above ran without a direction to show.
  helper->from = &bus->GetTransform();
  helper->target = &station->GetTransform();
  Frames(1);
  const auto* rect = helper->Object().GetComponent<RectTransform>();
  // The bus stands at the origin facing +z and the station is at +x. Widget rotation is clockwise
  // in degrees, so 90 points right.
  EXPECT_NEAR(rect->rotation, 90.0f, 1e-3f) << "the station is to the right";
  bus->GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
  Frames(1);
  EXPECT_NEAR(rect->rotation, -90.0f, 1e-3f) << "turned round: now on the left";
}

TEST_F(DisplayHelpersTest, TheScreenMarkerSitsWhereTheMainCameraSeesItsObject) {
  SceneObject* station = nullptr;
  RectTransform* mark = nullptr;
  Build([&](Scene& scene) {
    // The helper is given no camera and has to find this one. It stands at the origin looking
    // along +z.
    scene.CreateObject("Main Camera").AddComponent<Camera>();
    station = &scene.CreateObject("Station");
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    SceneObject& marker = Widget(scene, canvasObject, "Marker");
    mark = marker.GetComponent<RectTransform>();
    auto& follow = marker.AddComponent<WorldToScreenPoint>();
    follow.Player = station;
    follow.canvas = &canvas;
  });
  station->GetTransform().localPosition = {0.0f, 0.0f, 20.0f};
  // The marker is moved during a frame, so each new station position needs one before it can be
  // checked.
  Frames(1);
  EXPECT_NEAR(mark->anchoredPosition.x, 960.0f, 0.5f) << "straight ahead: the middle";
  EXPECT_NEAR(mark->anchoredPosition.y, 540.0f, 0.5f);
  // Widget anchors at the parent's middle, where a position of 960 would put the centre at 1920.
  // Both values can be 960 only if the position is measured from the canvas's left edge.
  EXPECT_NEAR(ui.ScreenRect(mark->Object())->Centre().x, 960.0f, 0.5f);
  station->GetTransform().localPosition = {5.0f, 0.0f, 20.0f};
  Frames(1);
  EXPECT_GT(mark->anchoredPosition.x, 1100.0f) << "to the right";
  station->GetTransform().localPosition = {0.0f, 0.0f, -20.0f};
  Frames(1);
  // A plain projection would put a point straight behind the camera back in the middle of the
  // screen, so this case has to be handled separately.
  EXPECT_LT(mark->anchoredPosition.x, -1000.0f) << "behind the camera: off the screen";
}

} // namespace
} // namespace citybus
