/*
 * Drives the orbit camera with fed fingers and mouse wheel steps, frame by frame, and compares its
 * angles, distance and placement with worked numbers. PinchZoom turns two fingers or the wheel
 * into a pixel change, touchWhell, which garageOrbit turns into a target distance, while one
 * finger adds turning speed that dies away afterwards. Input is fed first and takes effect in the
 * next RunFrame, so a gesture needs one frame to put fingers down and another to move them. Build
 * must come before anything that uses the camera, and BuildWithDrive before anything that uses the
 * drive or its wheel.
 */
#include "boot/SavedKeys.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/UiSystem.h"
#include "presentation/PinchZoom.h"
#include "presentation/garageOrbit.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace citybus {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// An orbit camera under a rig at the origin, on an engine whose input goes through the same
// headless touch routing as a script's, with an interface for an on-screen wheel.
class OrbitCameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().input = &input;
    engine.Services().ui = &ui;
    engine.SetFrameInput(&headless);
    // The interface and the input get the same size, so that a finger position and a widget's
    // rectangle mean the same pixels.
    ui.SetScreenSize({1920, 1080});
    input.SetScreenSize({1920, 1080});
  }
  // Builds the scene, lets `extra` add to it and runs the first frame.
  void Build(float startDistance = 10.0f, std::function<void(Scene&)> extra = {}) {
    // The start distance and `extra` are captured by value because the engine keeps this builder
    // after Build returns. Tests that call Build again get a new scene and new values in `zoom`
    // and `orbit`, so references taken from the earlier scene must not be used afterwards.
    engine.Scenes().Register(0, "Orbit", [this, startDistance, extra](Scene& scene) {
      SceneObject& rig = scene.CreateObject("Rig");
      SceneObject& view = scene.CreateObject("Main Camera", &rig);
      zoom = &view.AddComponent<PinchZoom>();
      orbit = &view.AddComponent<garageOrbit>();
      orbit->target = &rig.GetTransform();
      orbit->touchZoom = zoom;
      orbit->distance = startDistance;
      if (extra) {
        extra(scene);
      }
    });
    engine.Scenes().LoadScene(0);
    Frame();
  }
  // A drive whose on-screen wheel stands in the lower-left corner.
  void BuildWithDrive() {
    Build(10.0f, [this](Scene& scene) {
      play = &scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      SceneObject& widget = scene.CreateObject("Wheel", &canvas);
      widget.AddComponent<RectTransform>().SetCorner({0.0f, 0.0f}, {400, 400}, {40, 40});
      widget.AddComponent<Image>();
      play->steeringWheel = &widget.AddComponent<SteeringWheel>();
    });
    // Asked of the interface after the first frame instead of being computed from the numbers
    // above, so the tests touch the wheel where it really stands.
    wheelCentre = ui.ScreenRect(play->steeringWheel->Object())->Centre();
  }

  void Frame() { engine.RunFrame(kFrame); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Frame();
    }
  }
  // One finger put down in one frame and moved by `move` in the next.
  void Drag(int finger, glm::vec2 from, glm::vec2 move) {
    // The finger needs a frame at its starting point, since movement is measured from one frame to
    // the next. It is still down when Drag returns, so the caller lifts it.
    input.FeedFingerDown(finger, from);
    Frame();
    input.FeedFingerMove(finger, from + move);
    Frame();
  }
  // Two fingers `before` pixels apart, then `after` apart, about the screen's middle.
  void Pinch(float before, float after) {
    // Fingers 1 and 2 move symmetrically and stay down afterwards. Going from 400 to 500 moves
    // each by 50 pixels.
    const glm::vec2 mid{960, 540};
    input.FeedFingerDown(1, mid - glm::vec2(before / 2, 0));
    input.FeedFingerDown(2, mid + glm::vec2(before / 2, 0));
    Frame();
    input.FeedFingerMove(1, mid - glm::vec2(after / 2, 0));
    input.FeedFingerMove(2, mid + glm::vec2(after / 2, 0));
    Frame();
  }
  void Lift(std::initializer_list<int> fingers) {
    for (int finger : fingers) {
      // The fingers go up together, before the frame runs, so no frame sees just some of them left
      // and takes that for a drag.
      input.FeedFingerUp(finger);
    }
    Frame();
  }
  Transform& View() const { return orbit->GetTransform(); }

  // Members are destroyed in reverse order, so the headless input goes before the engine it refers
  // to, and the engine before the services it points at. Keep this order when adding a member.
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Input input;
  UiSystem ui;
  Engine engine;
  HeadlessInput headless{engine};
  // These point into the current scene, which owns the components. `play` stays null unless
  // BuildWithDrive was used.
  garageOrbit* orbit = nullptr;
  PinchZoom* zoom = nullptr;
  GamePlay* play = nullptr;
  glm::vec2 wheelCentre{0.0f};
};

// One full turn is added below -360 or taken off above 360, once, and then the limits apply. So
// -730 becomes -370 and not -10, exactly 360 is left alone, and -400 becomes -40 before the lower
// limit raises it to -20.
TEST(OrbitClampAngleTest, WrapsOnceThenLimits) {
  const struct {
    float angle, min, max, expected;
  } cases[] = {
      {10.0f, -20.0f, 80.0f, 10.0f},       {-30.0f, -20.0f, 80.0f, -20.0f},
      {95.0f, -20.0f, 80.0f, 80.0f},       {-370.0f, -400.0f, 400.0f, -10.0f},
      {370.0f, -400.0f, 400.0f, 10.0f},    {360.0f, -400.0f, 400.0f, 360.0f},
      {-360.0f, -400.0f, 400.0f, -360.0f}, {-730.0f, -1000.0f, 1000.0f, -370.0f},
      {725.0f, -1000.0f, 1000.0f, 365.0f}, {400.0f, -20.0f, 80.0f, 40.0f},
      {-400.0f, -20.0f, 80.0f, -20.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(garageOrbit::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
  }
}

TEST_F(OrbitCameraTest, StartsBehindAndAboveTheCentreAndEasesTowardsTen) {
  // Starting away from the resting distance of 10 makes the easing visible: the first frame
  // already brings 16 down to 15.5.
  Build(16.0f);
  EXPECT_FLOAT_EQ(orbit->RotationYAxis(), 0.0f);
  EXPECT_FLOAT_EQ(orbit->RotationXAxis(), 20.0f);
  EXPECT_FLOAT_EQ(orbit->TargetDistance(), 10.0f);
  // One frame of easing: a twelfth of the way from 16 to 10.
  EXPECT_NEAR(orbit->distance, 16.0f - 6.0f * 5.0f / 60.0f, 1e-4f);
  const float d = orbit->distance;
  const float pitch = glm::radians(20.0f);
  // With yaw 0 the camera sits straight behind the centre. At 15.5 m and 20 degrees that is about
  // 5.30 up and 14.57 back.
  EXPECT_NEAR(View().localPosition.x, 0.0f, 1e-4f);
  EXPECT_NEAR(View().localPosition.y, d * std::sin(pitch), 1e-4f);
  EXPECT_NEAR(View().localPosition.z, -d * std::cos(pitch), 1e-4f);
  // It looks at the centre.
  const glm::vec3 towardsCentre = glm::normalize(-View().localPosition);
  EXPECT_NEAR(glm::dot(View().Forward(), towardsCentre), 1.0f, 1e-5f);

  // Each frame closes a twelfth of the gap, so four seconds leave far less than the tolerance.
  Frames(240);
  EXPECT_NEAR(orbit->distance, 10.0f, 1e-3f);
  EXPECT_NEAR(glm::length(View().localPosition), 10.0f, 1e-3f);
}

TEST_F(OrbitCameraTest, APinchMovesTheTargetDistanceWithinItsLimits) {
  // A pixel is worth 0.05 m, and the target distance is held between 0.5 and 15. The last pinch
  // but one shrinks by 300 pixels, which would give 25, so it stops at 15.
  const struct {
    float before, after, expected;
  } cases[] = {
      {400.0f, 500.0f, 5.0f},  // wider by 100 px: 5 m closer
      {400.0f, 600.0f, 0.5f},  // 10 m closer would pass the nearest
      {500.0f, 440.0f, 13.0f}, // narrower by 60 px: 3 m farther
      {600.0f, 300.0f, 15.0f}, // 15 m farther would pass the farthest
      {500.0f, 500.0f, 10.0f}, // fingers that keep their distance
  };
  for (const auto& c : cases) {
    // A fresh scene for each case puts the target distance back to 10.
    Build();
    Pinch(c.before, c.after);
    EXPECT_NEAR(zoom->touchWhell, c.after - c.before, 1e-3f) << c.before << " -> " << c.after;
    EXPECT_NEAR(orbit->TargetDistance(), c.expected, 1e-4f) << c.before << " -> " << c.after;
    EXPECT_FLOAT_EQ(orbit->RotationYAxis(), 0.0f) << "two fingers do not turn the view";
    Lift({1, 2});
    // The value describes the latest frame's change, so it must drop to zero once the fingers are
    // gone, or the zoom would run on.
    EXPECT_FLOAT_EQ(zoom->touchWhell, 0.0f);
  }
}

// The positions form 3-4-5 triangles, so the distances come out whole. The last step ends at the
// 500 pixels it began with; measured from the start of the pinch the change would be 0, and the
// expected -500 shows that it is taken from the frame before.
TEST_F(OrbitCameraTest, PinchMeasuresBothFingersMovement) {
  Build();
  input.FeedFingerDown(1, {100, 100});
  input.FeedFingerDown(2, {400, 500}); // 500 px apart
  Frame();
  input.FeedFingerMove(1, {100, 100});
  input.FeedFingerMove(2, {700, 900}); // one finger still: 1000 px apart
  Frame();
  EXPECT_NEAR(zoom->touchWhell, 500.0f, 1e-3f);
  input.FeedFingerMove(1, {400, 500});
  input.FeedFingerMove(2, {700, 900}); // the other follows: back to 500
  Frame();
  EXPECT_NEAR(zoom->touchWhell, -500.0f, 1e-3f);
}

TEST_F(OrbitCameraTest, PitchStopsAtItsLimitsWhileYawRunsOn) {
  const struct {
    glm::vec2 move;
    // A drag up the screen lowers the pitch and a drag down raises it, hence the limit opposite in
    // sign to the movement.
    float pitch;
  } cases[] = {{{0.0f, 2000.0f}, -20.0f}, {{0.0f, -2000.0f}, 80.0f}};
  for (const auto& c : cases) {
    Build();
    input.FeedFingerDown(1, {960, 540});
    Frame();
    for (int i = 1; i <= 10; ++i) {
      input.FeedFingerMove(1, glm::vec2(960, 540) + c.move * static_cast<float>(i));
      Frame();
    }
    EXPECT_FLOAT_EQ(orbit->RotationXAxis(), c.pitch) << c.move.y;
    Lift({1});
    // Speed is left over after the lift and still pushes against the limit in these frames.
    Frames(30);
    EXPECT_FLOAT_EQ(orbit->RotationXAxis(), c.pitch) << "it stays at the limit while coasting";
    const glm::quat expected = Transform::FromEuler({c.pitch, 0.0f, 0.0f});
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(glm::dot(View().localRotation, expected)), 1.0f, 1e-6f);
  }

  Build();
  input.FeedFingerDown(1, {100, 540});
  Frame();
  for (int i = 1; i <= 10; ++i) {
    input.FeedFingerMove(1, {100.0f + 3000.0f * static_cast<float>(i), 540.0f});
    Frame();
  }
  // Each move of 3000 pixels is worth 30 degrees, or 300 for all ten. Passing 1000 is possible
  // because the speed left from earlier frames adds to each new move.
  EXPECT_GT(orbit->RotationYAxis(), 1000.0f) << "neither wrapped nor limited";
  EXPECT_FLOAT_EQ(orbit->RotationXAxis(), 20.0f) << "a level drag keeps the pitch";
  const glm::quat expected = Transform::FromEuler({20.0f, orbit->RotationYAxis(), 0.0f});
  EXPECT_NEAR(std::abs(glm::dot(View().localRotation, expected)), 1.0f, 1e-5f);
  // The camera's place follows from its rotation: it is set back by the current distance along its
  // own view direction, with the rig at the origin.
  EXPECT_NEAR(glm::length(View().localPosition - expected * glm::vec3(0, 0, -orbit->distance)),
              0.0f, 1e-4f);
}

TEST_F(OrbitCameraTest, DragRightTurnsTheCameraRoundToTheLeft) {
  Build();
  Drag(1, {960, 540}, {300, 0});
  // 300 px at 0.01 degrees a pixel.
  EXPECT_NEAR(orbit->RotationYAxis(), 3.0f, 1e-5f);
  // Turning the view to the right about a fixed centre swings the camera to the other side, here
  // by about 0.49 m.
  EXPECT_LT(View().localPosition.x, 0.0f);
  EXPECT_NEAR(View().localPosition.z,
              -10.0f * std::cos(glm::radians(3.0f)) * std::cos(glm::radians(20.0f)), 1e-3f);
}

TEST_F(OrbitCameraTest, TheTurnCoastsToRestByItsSmoothTime) {
  const struct {
    float smoothTime;
    double frame;
    // The share of speed left after a frame, 1 minus smoothTime times the frame's length. With 2
    // and a sixtieth of a second that is 1 - 1/30 = 29/30; with 40 and a thirtieth the product is
    // 1.33, which is capped.
    float keptPerFrame;
  } cases[] = {{2.0f, 1.0 / 60.0, 29.0f / 30.0f},
               {6.0f, 1.0 / 60.0, 0.9f},
               {2.0f, 1.0 / 30.0, 14.0f / 15.0f},
               {40.0f, 1.0 / 30.0, 0.0f}}; // a fraction above 1 is taken as 1: stops at once
  for (const auto& c : cases) {
    Build();
    orbit->smoothTime = c.smoothTime;
    input.FeedFingerDown(1, {960, 540});
    engine.RunFrame(c.frame);
    // 300 pixels right and 150 down, worth 3 degrees of yaw and 1.5 of pitch in this frame.
    input.FeedFingerMove(1, {1260, 390});
    engine.RunFrame(c.frame);
    // No frame runs here, so the first pass of the loop is already the first frame without a
    // finger, and its step is 3 times the kept share: 2.9 in the first case.
    input.FeedFingerUp(1);
    std::vector<float> yawSteps;
    std::vector<float> pitchSteps;
    for (int i = 0; i < 6; ++i) {
      const float yaw = orbit->RotationYAxis();
      const float pitch = orbit->RotationXAxis();
      engine.RunFrame(c.frame);
      yawSteps.push_back(orbit->RotationYAxis() - yaw);
      pitchSteps.push_back(orbit->RotationXAxis() - pitch);
    }
    EXPECT_NEAR(yawSteps[0], 3.0f * c.keptPerFrame, 1e-4f) << c.smoothTime;
    EXPECT_NEAR(pitchSteps[0], 1.5f * c.keptPerFrame, 1e-4f) << "a drag down lifts the camera";
    for (std::size_t i = 1; i < yawSteps.size(); ++i) {
      // Comparing with the step before shows that the same share is lost every time, not a fixed
      // amount.
      EXPECT_NEAR(yawSteps[i], yawSteps[i - 1] * c.keptPerFrame, 1e-5f) << c.smoothTime;
      EXPECT_NEAR(pitchSteps[i], pitchSteps[i - 1] * c.keptPerFrame, 1e-5f) << c.smoothTime;
    }
  }
}

TEST_F(OrbitCameraTest, TheCoastingComesToRest) {
  Build();
  Drag(1, {960, 540}, {500, 0});
  Lift({1});
  // Fifteen seconds at 29/30 a frame shrink the starting speed by a factor of more than a million
  // million.
  Frames(900);
  EXPECT_LT(std::abs(orbit->VelocityX()), 1e-6f);
  const float yaw = orbit->RotationYAxis();
  Frame();
  EXPECT_NEAR(orbit->RotationYAxis(), yaw, 1e-5f);
}

TEST_F(OrbitCameraTest, AcceleratorPressedLeavesTouchesToTheDriveAndTheViewCoasts) {
  BuildWithDrive();
  Drag(1, {960, 540}, {300, 0});
  const float velocity = orbit->VelocityX();
  ASSERT_GT(velocity, 0.0f);
  // The finger is still down from the drag, so the pedal takes effect in the middle of a gesture.
  // The 540 pixels that follow would otherwise add 5.4 degrees.
  play->Accelerate = true;
  input.FeedFingerMove(1, {1800, 540});
  Frame();
  EXPECT_NEAR(orbit->VelocityX(), velocity * 29.0f / 30.0f, 1e-5f) << "no drag, only coasting";
  Lift({1});
  Pinch(300, 500);
  EXPECT_FLOAT_EQ(zoom->touchWhell, 0.0f);
  EXPECT_FLOAT_EQ(orbit->TargetDistance(), 10.0f);
  Lift({1, 2});

  play->Accelerate = false;
  // The same pinch that was ignored above: 200 pixels are worth 10 m, which the nearest limit cuts
  // to 0.5.
  Pinch(300, 500);
  EXPECT_NEAR(orbit->TargetDistance(), 0.5f, 1e-5f) << "released, the pinch zooms again";
}

TEST_F(OrbitCameraTest, SteeringWheelHeldNeitherTurnsNorZooms) {
  BuildWithDrive();
  const glm::vec2 rim = wheelCentre + glm::vec2(0, 150);
  input.FeedFingerDown(1, rim);
  Frame();
  // Without this the zero angles below would prove nothing, because the finger might have missed
  // the wheel.
  ASSERT_TRUE(play->steeringWheel->IsHeld());
  input.FeedFingerMove(1, wheelCentre + glm::vec2(150, 0)); // a quarter turn of the wheel
  Frame();
  ASSERT_GT(play->steeringWheel->Angle(), 45.0f);
  EXPECT_FLOAT_EQ(orbit->RotationYAxis(), 0.0f);
  EXPECT_FLOAT_EQ(orbit->RotationXAxis(), 20.0f);

  // A second finger spreading away from the steering finger.
  input.FeedFingerDown(2, {1200, 600});
  Frame();
  input.FeedFingerMove(2, {1700, 900});
  Frame();
  EXPECT_FLOAT_EQ(zoom->touchWhell, 0.0f);
  EXPECT_FLOAT_EQ(orbit->TargetDistance(), 10.0f);
  Lift({1, 2});
  ASSERT_FALSE(play->steeringWheel->IsHeld());

  // Exactly 2 degrees for 200 pixels also shows that no turning speed built up while the wheel was
  // held.
  Drag(3, {1200, 600}, {200, 0});
  EXPECT_NEAR(orbit->RotationYAxis(), 2.0f, 1e-5f) << "let go, a drag turns the view again";
}

TEST_F(OrbitCameraTest, ThreeFingersNeitherTurnNorZoom) {
  Build();
  input.FeedFingerDown(1, {500, 500});
  input.FeedFingerDown(2, {800, 500});
  input.FeedFingerDown(3, {1100, 500});
  Frame();
  // The three move by different amounts in different directions, so neither one finger nor a pair
  // of them could cancel out to zero.
  input.FeedFingerMove(1, {200, 700});
  input.FeedFingerMove(2, {900, 800});
  input.FeedFingerMove(3, {1700, 200});
  Frame();
  EXPECT_FLOAT_EQ(zoom->touchWhell, 0.0f);
  EXPECT_FLOAT_EQ(orbit->TargetDistance(), 10.0f);
  EXPECT_FLOAT_EQ(orbit->VelocityX(), 0.0f);
  EXPECT_FLOAT_EQ(orbit->RotationYAxis(), 0.0f);
  EXPECT_FLOAT_EQ(orbit->RotationXAxis(), 20.0f);
}

TEST_F(OrbitCameraTest, TheMouseWheelZoomsLikeAPinch) {
  Build();
  // The cases share one scene and add up. A step is worth 2 m: 10 becomes 8, three steps back give
  // 14, two more would give 18 and stop at 15, and no step leaves 15.
  const struct {
    float steps;
    float expected;
  } cases[] = {{1.0f, 8.0f}, {-3.0f, 14.0f}, {-2.0f, 15.0f}, {0.0f, 15.0f}};
  for (const auto& c : cases) {
    input.FeedWheel(c.steps);
    Frame();
    EXPECT_FLOAT_EQ(zoom->touchWhell, c.steps * PinchZoom::kPixelsPerWheelStep);
    EXPECT_NEAR(orbit->TargetDistance(), c.expected, 1e-5f) << c.steps;
  }
  // While the mouse drags (a one-finger touch) the wheel still zooms.
  input.FeedFingerDown(-1, {900, 500});
  input.FeedWheel(2.0f);
  Frame();
  // Two steps closer from the 15 m that the last case left.
  EXPECT_NEAR(orbit->TargetDistance(), 11.0f, 1e-5f);
}

TEST_F(OrbitCameraTest, OffOrWithoutATargetItLeavesTheCameraAlone) {
  const struct {
    const char* what;
    // Run only after Build, because the lambdas read the `orbit` member when called and each Build
    // replaces it.
    std::function<void()> apply;
  } cases[] = {
      {"enorbit off", [this] { orbit->enorbit = false; }},
      {"no target", [this] { orbit->target = nullptr; }},
      {"target destroyed",
       [this] {
         SceneObject& other = engine.Scenes().ActiveScene()->CreateObject("Other");
         orbit->target = &other.GetTransform();
         engine.Scenes().Destroy(other);
       }},
  };
  for (const auto& c : cases) {
    Build();
    c.apply();
    // Taken after the change and compared exactly, since a camera left alone keeps the very same
    // numbers.
    const glm::vec3 before = View().localPosition;
    Drag(1, {960, 540}, {400, 200});
    input.FeedWheel(3.0f);
    Frame();
    EXPECT_FLOAT_EQ(orbit->RotationYAxis(), 0.0f) << c.what;
    EXPECT_FLOAT_EQ(orbit->TargetDistance(), 10.0f) << c.what;
    EXPECT_EQ(View().localPosition, before) << c.what;
  }
}

TEST_F(OrbitCameraTest, DisablingStoresTheViewAndEnablingKeepsIt) {
  Build();
  Drag(1, {960, 540}, {400, -300});
  Lift({1});
  input.FeedWheel(1.0f);
  // At rest the angles stop changing, so the frame run after enabling cannot move them by
  // coasting. The long wait also lets the distance settle.
  Frames(900); // coasted to rest
  orbit->Object().SetActive(false);
  const float yaw = orbit->RotationYAxis();
  const float pitch = orbit->RotationXAxis();
  ASSERT_GT(yaw, 4.0f);
  ASSERT_GT(pitch, 20.0f);
  // No frame has run since the object was switched off, so disabling itself must do the storing.
  EXPECT_FLOAT_EQ(prefs->GetFloat(SavedKeys::rotationYAxis), yaw);
  EXPECT_FLOAT_EQ(prefs->GetFloat(SavedKeys::rotationXAxis), pitch);
  EXPECT_FLOAT_EQ(prefs->GetFloat(SavedKeys::distance), 8.0f) << "the target distance";

  orbit->Object().SetActive(true);
  Frame();
  // A restart would show yaw 0 and pitch 20 instead, which the assertions above rule out as the
  // present view.
  EXPECT_NEAR(orbit->RotationYAxis(), yaw, 1e-4f) << "enabled again, it keeps its view";
  EXPECT_NEAR(orbit->RotationXAxis(), pitch, 1e-4f);
  EXPECT_FLOAT_EQ(orbit->TargetDistance(), 8.0f);
}

} // namespace
} // namespace citybus
