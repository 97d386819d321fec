/*
 * Checks how a flicker player blinks a green lamp and what it starts when the blinking ends. Each
 * test loads the same scene, asks the first head for a flicker and ticks the player by hand, so
 * the controller gets no frames of its own and its flags can be read as the player left them. The
 * heads are linked as twins, and a change asked of one has to show on both.
 */
#include "traffic/SignalFlicker.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "traffic/SemaphoreSimulatorMY.h"
#include "traffic/SignalRig.h"
#include "traffic/TLGraphicsControlMY.h"

#include <gtest/gtest.h>
#include <string>

namespace citybus {
namespace {

using testing::Shows;

// Two heads facing each other, both green, the first with a flicker player, and the crossroads
// controller it reports to.
class SignalFlickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Scenes().Register(0, "Heads", [this](Scene& scene) {
      controller = &scene.CreateObject("Crossroads").AddComponent<SemaphoreSimulatorMY>();
      for (int i = 0; i < 2; ++i) {
        SceneObject& head = scene.CreateObject("Head" + std::to_string(i));
        auto& lamp = head.AddComponent<TLGraphicsControlMY>();
        lamp.red = &scene.CreateObject("red", &head);
        lamp.yellow = &scene.CreateObject("yellow", &head);
        lamp.green = &scene.CreateObject("green", &head);
        // The lamp flags are set directly, so these objects are switched off by hand to match
        // them.
        lamp.red->SetActive(false);
        lamp.yellow->SetActive(false);
        lamp.greenOn = true;
        heads[i] = &lamp;
      }
      heads[0]->twoSided = heads[1]->twoSided = true;
      heads[0]->secondSide = heads[1];
      heads[1]->secondSide = heads[0];
      flicker = &heads[0]->Object().AddComponent<SignalFlicker>();
      flicker->lamp = heads[0];
      flicker->controller = controller;
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(0.0);
  }
  // Ticks in steps of dt for the seconds given; the green objects' light at each tick.
  std::string Ticks(float seconds, float dt) {
    // '#' means both greens are lit, '.' both dark and '?' that the sides disagree, so matching a
    // pattern without '?' also proves that the twins blink together.
    std::string lit;
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
      flicker->Tick(dt);
      const bool a = heads[0]->green->ActiveSelf();
      const bool b = heads[1]->green->ActiveSelf();
      lit += a != b ? '?' : (a ? '#' : '.');
    }
    return lit;
  }

  Engine engine;
  SemaphoreSimulatorMY* controller = nullptr;
  TLGraphicsControlMY* heads[2] = {};
  SignalFlicker* flicker = nullptr;
};

TEST_F(SignalFlickerTest, ACarLampBlinksOnBothSidesThenTurnsYellowAndStartsTheYellowPhase) {
  heads[0]->FlickerGreen(4.0f, 0.5f);
  // Dark, then lit, for each half of every 0.5 s period, 4 s long, then the green is out.
  EXPECT_EQ(Ticks(4.25f, 0.125f), ".##..##..##..##..##..##..##..##"
                                  "...");
  for (TLGraphicsControlMY* head : heads) {
    EXPECT_EQ(Shows(*head), "Y");
    EXPECT_TRUE(head->yellow->ActiveSelf());
  }
  EXPECT_TRUE(controller->YELLOW_ON());
  EXPECT_FALSE(controller->timeBreak);
  EXPECT_FALSE(flicker->Flickering());
}

TEST_F(SignalFlickerTest, APedestrianLampTurnsRedAndStartsTheBreak) {
  flicker->role = SignalFlicker::Role::PedestrianLamp;
  heads[0]->FlickerGreen(4.0f, 0.5f);
  // One tick beyond the 4 s, so that summed float steps cannot leave the flicker just short of its
  // end.
  Ticks(4.1f, 0.1f);
  for (TLGraphicsControlMY* head : heads) {
    EXPECT_EQ(Shows(*head), "R");
    EXPECT_FALSE(head->green->ActiveSelf());
    EXPECT_TRUE(head->red->ActiveSelf());
  }
  EXPECT_TRUE(controller->timeBreak);
  EXPECT_FALSE(controller->YELLOW_ON());
}

TEST_F(SignalFlickerTest, ARequestOnAnUnlitGreenIsDroppedAndEndsNoPhase) {
  heads[0]->DisableGreen();
  heads[0]->EnableRed();
  heads[0]->FlickerGreen(4.0f, 0.5f);
  // 5 s outlasts the 4 s asked for, so a phase ended late would still be caught below.
  EXPECT_EQ(Ticks(5.0f, 0.1f), std::string(50, '.'));
  // The request is cleared, not kept for the next green.
  EXPECT_FALSE(heads[0]->flickerGreen);
  EXPECT_EQ(Shows(*heads[0]), "R");
  EXPECT_FALSE(controller->YELLOW_ON());
  EXPECT_FALSE(controller->timeBreak);
}

TEST_F(SignalFlickerTest, AGreenSwitchedOffUnderTheFlickerStopsItQuietly) {
  heads[0]->FlickerGreen(4.0f, 0.5f);
  Ticks(1.1f, 0.1f);
  EXPECT_TRUE(flicker->Flickering());
  // Only the first head is switched, 1.1 s into the flicker; its twin has to follow it to red.
  heads[0]->DisableGreen();
  heads[0]->EnableRed();
  EXPECT_EQ(Ticks(5.0f, 0.1f), std::string(50, '.'));
  EXPECT_FALSE(flicker->Flickering());
  EXPECT_EQ(Shows(*heads[1]), "R");
  EXPECT_FALSE(controller->YELLOW_ON());
}

} // namespace
} // namespace citybus
