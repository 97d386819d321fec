/*
 * Plays mouse and finger events against small button layouts and checks how often each button was
 * pressed, released and clicked. The usual cycle is to send an event, run a frame so that it gets
 * routed, then compare counts, tint and pressed state. Hiding or disabling a button is the
 * exception: its effect is checked straight away, with no frame in between. Counts add up over a
 * whole test, so later expectations include the earlier presses.
 */
#include "platform/core/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TouchBlocker.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::UiFixture;

// Written in short as {presses, releases, clicks} in the expectations.
struct Counts {
  int presses;
  int releases;
  int clicks;
};

void ExpectCounts(const UiFixture::Counted& counted, Counts expected) {
  EXPECT_EQ(counted.presses, expected.presses);
  EXPECT_EQ(counted.releases, expected.releases);
  EXPECT_EQ(counted.clicks, expected.clicks);
}

class TouchRoutingTest : public UiFixture {
protected:
  // One 300 x 120 button in the middle of the screen.
  Counted& OneButton() {
    // The callback can only hand its result out through a captured variable. The counter is used
    // long after Build returns, so it has to stay at the same address for the whole test.
    Counted* counts = nullptr;
    Build([&](Scene& scene) {
      SceneObject& canvas = MakeCanvas(scene);
      counts = &MakeButton(MakeWidget(scene, canvas, "Play", {0.5f, 0.5f}, {300, 120}));
    });
    return *counts;
  }
  // The button covers 810 to 1110 across and 480 to 600 up, so the first point is inside it and
  // the second well outside.
  static constexpr glm::vec2 kCentre{960, 540};
  static constexpr glm::vec2 kOutside{100, 100};
};

TEST_F(TouchRoutingTest, MouseClickAndFingerTapEachClickOnce) {
  Counted& play = OneButton();

  MouseDown(kCentre);
  Frame();
  ExpectCounts(play, {1, 0, 0});
  EXPECT_TRUE(play.button->IsPressed());
  MouseUp(kCentre);
  Frame();
  ExpectCounts(play, {1, 1, 1});
  // Idle frames must not repeat a click that was already delivered.
  Frames(3);
  ExpectCounts(play, {1, 1, 1});

  // A tap: down and up between two frames still presses, then clicks on the next frame.
  FingerDown(3, kCentre + glm::vec2(100, 30));
  FingerUp(3, kCentre + glm::vec2(100, 30));
  Frame();
  // Only the press has arrived so far. The release waits for the next frame, so the button is held
  // for one frame even when the finger was quicker than that.
  ExpectCounts(play, {2, 1, 1});
  Frame();
  ExpectCounts(play, {2, 2, 2});
  EXPECT_FALSE(play.button->IsPressed());
}

TEST_F(TouchRoutingTest, TwoFingersHoldTwoButtonsAtOnce) {
  Counted* gas = nullptr;
  Counted* brake = nullptr;
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    // Both pedals hang from the bottom right corner. Gas spans x 1730 to 1880 and Brake 1530 to
    // 1680, so they never overlap and each pointer has one target.
    gas = &MakeButton(MakeWidget(scene, canvas, "Gas", {1, 0}, {150, 250}, {-40, 40}));
    brake = &MakeButton(MakeWidget(scene, canvas, "Brake", {1, 0}, {150, 250}, {-240, 40}));
  });
  const glm::vec2 gasAt = CentreOf(*engine.Scenes().Find("Canvas/Gas"));
  const glm::vec2 brakeAt = CentreOf(*engine.Scenes().Find("Canvas/Brake"));

  FingerDown(1, gasAt);
  Frame();
  // The mouse is tracked as a pointer of its own beside finger 1, so neither press may end or
  // replace the other.
  MouseDown(brakeAt);
  Frame();
  EXPECT_TRUE(gas->button->IsPressed());
  EXPECT_TRUE(brake->button->IsPressed());

  FingerMove(1, gasAt + glm::vec2(5, 5)); // still on the pedal
  Frames(2);
  EXPECT_TRUE(gas->button->IsPressed());
  EXPECT_TRUE(brake->button->IsPressed());

  FingerUp(1, gasAt + glm::vec2(5, 5));
  Frame();
  EXPECT_FALSE(gas->button->IsPressed());
  EXPECT_TRUE(brake->button->IsPressed());
  ExpectCounts(*gas, {1, 1, 1});
  // Lifting the finger from Gas must leave the count of the button held by the mouse alone.
  ExpectCounts(*brake, {1, 0, 0});

  MouseUp(brakeAt);
  Frame();
  ExpectCounts(*brake, {1, 1, 1});
}

TEST_F(TouchRoutingTest, APressThatSlidesOffReleasesWithoutAClick) {
  Counted& play = OneButton();
  Graphic& look = *play.button->Target();

  MouseDown(kCentre);
  Frame();
  EXPECT_EQ(look.tint, play.button->pressedTint);
  MouseMove(kOutside);
  Frame();
  // Still held by the finger, but no longer looking pressed.
  EXPECT_TRUE(play.button->IsPressed());
  // Pressed state and tint are separate: the button keeps the press from down to up, while the
  // tint follows whether the pointer is over it.
  EXPECT_EQ(look.tint, play.button->normalTint);
  MouseUp(kOutside);
  Frame();
  // Lifting outside ends the press, so the release is counted, but without a click.
  ExpectCounts(play, {1, 1, 0});

  // Sliding back on before lifting still clicks.
  MouseDown(kCentre);
  Frame();
  MouseMove(kOutside);
  Frame();
  MouseMove(kCentre);
  Frame();
  EXPECT_EQ(look.tint, play.button->pressedTint);
  MouseUp(kCentre);
  Frame();
  // Where the pointer is lifted decides the click, not where it went in between. This round adds
  // one to each count, on top of {1, 1, 0}.
  ExpectCounts(play, {2, 2, 1});
}

TEST_F(TouchRoutingTest, ABlockerSwallowsTouchesMeantForWhatIsUnderIt) {
  Counted* covered = nullptr;
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    covered = &MakeButton(MakeWidget(scene, canvas, "Covered", {0.5f, 0.5f}, {300, 120}));
    // Created after Covered under the same canvas, the blocker lies on top, and stretched without
    // a margin it fills the canvas.
    SceneObject& blocker = scene.CreateObject("Blocker", &canvas);
    blocker.AddComponent<RectTransform>().Stretch();
    blocker.AddComponent<TouchBlocker>();
  });
  EXPECT_EQ(ui.TopmostTargetAt(kCentre), engine.Scenes().Find("Canvas/Blocker"));
  MouseDown(kCentre);
  Frame();
  MouseUp(kCentre);
  Frame();
  // Not even a press gets through: the topmost target takes the touch, and what lies below isn't
  // tried.
  ExpectCounts(*covered, {0, 0, 0});

  // Once the blocker is gone the button gets the touch.
  engine.Scenes().Find("Canvas/Blocker")->SetActive(false);
  MouseDown(kCentre);
  Frame();
  MouseUp(kCentre);
  Frame();
  ExpectCounts(*covered, {1, 1, 1});
}

TEST_F(TouchRoutingTest, InactiveAndNonInteractableButtonsGetNothing) {
  // A button over a background button: hidden, the touch goes through to the background;
  // disabled, it still catches the touch but does nothing with it.
  struct Case {
    const char* name;
    bool hide;
    int backgroundClicks;
  };
  for (const Case& c : {Case{"inactive", true, 1}, Case{"not interactable", false, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case gets its own system, input and engine, so counts start at zero. The engine points
    // to the UiSystem and is declared after it, which means it is destroyed first.
    UiSystem local;
    Input localInput;
    Engine localEngine;
    localEngine.Services().ui = &local;
    // Fingers are fed to Input and matched against rectangles in the UiSystem, so both must agree
    // on the screen size.
    local.SetScreenSize(kScreen);
    localInput.SetScreenSize(kScreen);
    Counted* front = nullptr;
    Counted* back = nullptr;
    localEngine.Scenes().Register(0, "Ui", [&](Scene& scene) {
      SceneObject& canvas = MakeCanvas(scene);
      back = &MakeButton(MakeWidget(scene, canvas, "Back", {0.5f, 0.5f}, {800, 600}));
      // Made after the larger Back button and centred on the same spot, so Front is the first to
      // be hit.
      front = &MakeButton(MakeWidget(scene, canvas, "Front", {0.5f, 0.5f}, {300, 120}));
    });
    localEngine.Scenes().LoadScene(0);
    // front and back are filled in by the builder callback above, which must have run before they
    // are used.
    localEngine.RunFrame(kFrame);
    if (c.hide) {
      front->button->Object().SetActive(false);
    } else {
      front->button->SetInteractable(false);
    }
    // Straight into Input, as a script would.
    localInput.FeedFingerDown(0, kCentre);
    // BeginFrame has to come before RouteTouches, since it turns the fed events into this frame's
    // touches. The first round delivers the press, the second the release.
    localInput.BeginFrame();
    local.RouteTouches(localInput);
    localInput.FeedFingerUp(0);
    localInput.BeginFrame();
    local.RouteTouches(localInput);
    ExpectCounts(*front, {0, 0, 0});
    // A hidden Front lets Back have its click; a disabled one still takes the touch, so Back stays
    // at zero.
    EXPECT_EQ(back->clicks, c.backgroundClicks);
  }
}

TEST_F(TouchRoutingTest, ButtonTintsShowNormalPressedAndDisabled) {
  Counted& play = OneButton();
  Graphic& look = *play.button->Target();
  EXPECT_EQ(look.tint, play.button->normalTint);
  MouseDown(kCentre);
  Frame();
  EXPECT_EQ(look.tint, play.button->pressedTint);
  // Disabled while held: let go at once, no click, and lifting the finger later does nothing.
  play.button->SetInteractable(false);
  // No frame has run since the button was disabled, so the tint and the release must both come
  // from SetInteractable itself.
  EXPECT_EQ(look.tint, play.button->disabledTint);
  ExpectCounts(play, {1, 1, 0});
  MouseUp(kCentre);
  Frame();
  // The release was already counted when the button was disabled; the late mouse-up must not add a
  // second one.
  ExpectCounts(play, {1, 1, 0});
  play.button->SetInteractable(true);
  EXPECT_EQ(look.tint, play.button->normalTint);
}

TEST_F(TouchRoutingTest, AHeldButtonThatIsHiddenIsReleasedOnce) {
  Counted& pedal = OneButton();
  MouseDown(kCentre);
  Frame();
  pedal.button->Object().SetActive(false);
  // Hiding ends the press at once, again before any frame, and counts as a release without a
  // click.
  ExpectCounts(pedal, {1, 1, 0});
  EXPECT_FALSE(pedal.button->IsPressed());
  MouseUp(kCentre);
  Frame();
  ExpectCounts(pedal, {1, 1, 0});
}

TEST_F(TouchRoutingTest, LosingFocusCancelsAHeldPressWithoutAClick) {
  Counted& play = OneButton();
  MouseDown(kCentre);
  Frame();
  // Losing focus may mean that the matching mouse-up never comes, so the press has to end here or
  // the button would stay held.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_TRUE(engine.ApplicationPaused());
  ExpectCounts(play, {1, 1, 0});
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  MouseUp(kCentre); // the button-up SDL may still send on return
  // If the mouse-up does arrive after all, it finds no press to finish and changes nothing.
  Frames(2);
  EXPECT_FALSE(engine.ApplicationPaused());
  ExpectCounts(play, {1, 1, 0});
}

TEST_F(TouchRoutingTest, AButtonGetsTouchesOnTheGraphicItNames) {
  Counted* door = nullptr;
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    SceneObject& icon = MakeWidget(scene, canvas, "DoorIcon", {0, 1}, {120, 120}, {40, -40});
    auto& image = icon.AddComponent<Image>();
    image.sprite = "door";
    // The button's own rectangle is only 10 x 10 in the middle of the screen, far from the icon
    // near the top left corner. A touch on the icon can reach it only through targetGraphic.
    door = &MakeButton(MakeWidget(scene, canvas, "DoorButton", {0.5f, 0.5f}, {10, 10}));
    door->button->targetGraphic = &image;
  });
  const glm::vec2 iconAt = CentreOf(*engine.Scenes().Find("Canvas/DoorIcon"));
  MouseDown(iconAt);
  Frame();
  EXPECT_EQ(door->button->Target()->tint, door->button->pressedTint);
  MouseUp(iconAt);
  Frame();
  ExpectCounts(*door, {1, 1, 1});
}

TEST_F(TouchRoutingTest, AButtonCatchesTouchesOnItsChildren) {
  Counted* horn = nullptr;
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    SceneObject& button = MakeWidget(scene, canvas, "Horn", {0.5f, 0.5f}, {200, 200});
    horn = &MakeButton(button);
    MakeWidget(scene, button, "Icon", {0.5f, 0.5f}, {100, 100}).AddComponent<Image>().sprite =
        "horn";
  });
  // The hit itself is the icon, the child on top; the press then has to find its way up to the
  // button on the parent.
  EXPECT_EQ(ui.TopmostTargetAt(kCentre), engine.Scenes().Find("Canvas/Horn/Icon"));
  MouseDown(kCentre);
  MouseUp(kCentre);
  // Down and up were sent without a frame between them, so two frames are needed: one for the
  // press, one for the release and click.
  Frames(2);
  ExpectCounts(*horn, {1, 1, 1});
}

} // namespace
} // namespace citybus
