#include "platform/ui/SteeringWheel.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::UiFixture;

class SteeringWheelTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    Build([&](Scene& scene) {
      SceneObject& canvas = MakeCanvas(scene);
      SceneObject& object = MakeWidget(scene, canvas, "Wheel", {0, 0}, {400, 400}, {60, 60});
      object.AddComponent<Image>().sprite = "steering_wheel";
      wheel = &object.AddComponent<SteeringWheel>();
      wheel->maxAngle = 120.0f;
      wheel->returnSpeed = 60.0f;
    });
    centre = CentreOf(wheel->Object());
  }

  // A point on a circle round the wheel's centre, `degrees` clockwise from the top.
  glm::vec2 OnRim(float degrees, float radius = 150.0f) const {
    const float r = glm::radians(degrees);
    return centre + radius * glm::vec2(std::sin(r), std::cos(r));
  }
  // Drags the mouse round the rim from one angle to another, a frame per 10 degrees.
  void DragRound(float from, float to) {
    const float step = to > from ? 10.0f : -10.0f;
    for (float a = from + step; step > 0 ? a <= to + 0.01f : a >= to - 0.01f; a += step) {
      MouseMove(OnRim(a));
      Frame();
    }
  }
  void Grab(float at) {
    MouseDown(OnRim(at));
    Frame();
  }

  SteeringWheel* wheel = nullptr;
  glm::vec2 centre{0.0f};
};

TEST_F(SteeringWheelTest, DraggingRoundTheCentreTurnsItClockwisePositiveUpToTheLimit) {
  struct Case {
    const char* name;
    float to;
    float angle;
  };
  for (const Case& c :
       {Case{"clockwise", 90.0f, 90.0f}, Case{"anticlockwise", -60.0f, -60.0f},
        Case{"past the stop", 200.0f, 120.0f}, Case{"past the other stop", -170.0f, -120.0f}}) {
    SCOPED_TRACE(c.name);
    Grab(0.0f);
    EXPECT_TRUE(wheel->IsHeld());
    DragRound(0.0f, c.to);
    EXPECT_NEAR(wheel->Angle(), c.angle, 0.5f);
    MouseUp(OnRim(c.to));
    Frame();
    EXPECT_FALSE(wheel->IsHeld());
    Frames(300); // back to the middle for the next case
    EXPECT_EQ(wheel->Angle(), 0.0f);
  }
}

TEST_F(SteeringWheelTest, TurningBackFromTheStopTurnsTheWheelAtOnce) {
  Grab(0.0f);
  DragRound(0.0f, 170.0f);
  EXPECT_NEAR(wheel->Angle(), 120.0f, 0.5f);
  DragRound(170.0f, 140.0f);
  EXPECT_NEAR(wheel->Angle(), 90.0f, 0.5f);
}

TEST_F(SteeringWheelTest, TheFingerCloseToTheHubOrWanderingOffKeepsSteering) {
  Grab(0.0f);
  DragRound(0.0f, 40.0f);
  // Through the hub: no jump while the finger's direction means nothing.
  MouseMove(centre + glm::vec2(2.0f, 1.0f));
  Frame();
  EXPECT_NEAR(wheel->Angle(), 40.0f, 0.5f);
  // Far outside the wheel's picture the finger still steers by its angle.
  MouseMove(OnRim(40.0f, 700.0f));
  Frame();
  MouseMove(OnRim(70.0f, 700.0f));
  Frame();
  EXPECT_NEAR(wheel->Angle(), 70.0f, 0.5f);
}

TEST_F(SteeringWheelTest, LetGoItReturnsToCentreAtItsSpeedInGameTime) {
  Grab(0.0f);
  DragRound(0.0f, 90.0f);
  MouseUp(OnRim(90.0f));
  Frames(30); // half a second at 60 degrees a second
  EXPECT_NEAR(wheel->Angle(), 60.0f, 0.1f);

  engine.GetClock().SetTimeScale(0.0f);
  Frames(30);
  EXPECT_NEAR(wheel->Angle(), 60.0f, 0.1f);

  engine.GetClock().SetTimeScale(0.5f);
  Frames(60); // half a second of game time
  EXPECT_NEAR(wheel->Angle(), 30.0f, 0.1f);

  engine.GetClock().SetTimeScale(1.0f);
  Frames(60);
  EXPECT_EQ(wheel->Angle(), 0.0f); // and no further
}

TEST_F(SteeringWheelTest, ItsPictureTurnsWithIt) {
  Grab(0.0f);
  DragRound(0.0f, 50.0f);
  EXPECT_FLOAT_EQ(wheel->Object().GetComponent<RectTransform>()->rotation, wheel->Angle());
}

TEST_F(SteeringWheelTest, HiddenWhileHeldItIsLetGo) {
  Grab(0.0f);
  DragRound(0.0f, 30.0f);
  wheel->Object().SetActive(false);
  EXPECT_FALSE(wheel->IsHeld());
  wheel->Object().SetActive(true);
  MouseMove(OnRim(60.0f));
  Frame();
  EXPECT_FALSE(wheel->IsHeld());
  EXPECT_LT(wheel->Angle(), 30.0f); // springing back, not following the old finger
}

} // namespace
} // namespace citybus
