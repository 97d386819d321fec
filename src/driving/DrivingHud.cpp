/*
 * Lays out the driving display and ties it to GamePlay in both directions: the controls call
 * GamePlay operations, and the labels, the fuel bar and the wheel are handed to it through its
 * fields. Build creates the full-screen holder first, then the sections, and last collects the
 * objects for PauseOn by name, which needs the top section to be in place. The callbacks come
 * mostly from Drive, which turns a member function of GamePlay into a plain function for a button.
 */
#include "driving/DrivingHud.h"

#include "driving/GamePlay.h"
#include "menu/MenuWidgets.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SteeringWheel.h"

namespace citybus {
namespace {

using namespace MenuWidgets;

// The height at which the lower controls start: 110 + 10 = 120 units, ten above the banner. The
// steering wheel is set ten lower, exactly on the margin.
constexpr float kBottom = DrivingHud::kBannerMargin + 10.0f;
constexpr glm::vec4 kHud{0.06f, 0.08f, 0.12f, 0.78f};
constexpr glm::vec4 kRed{0.86f, 0.2f, 0.18f, 1.0f};

// Adds the click sound. Callers add it before the button's own operation, so the sound is asked
// for before that operation can change the scene.
void Clicks(Button& button) {
  OnClick(button, DrivingHud::Drive(&GamePlay::ButtonSoundClick));
}

// A control held down: press and release call the operation with true and false.
Button& Hold(SceneObject& parent, const std::string& name, const std::string& icon,
             glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, glm::vec4 colour,
             void (GamePlay::*operation)(bool)) {
  // Uses press and release instead of a click, so a held control makes no click sound. Both
  // callbacks are needed: without the release the operation would never be told false and the
  // pedal or horn would stay on.
  Button& button = AddButton(parent, name, "", anchor, size, offset, colour, icon);
  button.onPress.push_back(DrivingHud::Drive(operation, true));
  button.onRelease.push_back(DrivingHud::Drive(operation, false));
  return button;
}

Button& Tap(SceneObject& parent, const std::string& name, const std::string& caption,
            const std::string& icon, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset,
            glm::vec4 colour, void (GamePlay::*operation)()) {
  Button& button = AddButton(parent, name, caption, anchor, size, offset, colour, icon);
  Clicks(button);
  OnClick(button, DrivingHud::Drive(operation));
  return button;
}

// A dark panel for a value that is read, not touched: its image is no raycast target, so it does
// not take touches itself.
SceneObject& Readout(SceneObject& hud, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                     glm::vec2 offset) {
  SceneObject& panel = Widget(hud, name, anchor, size, offset);
  AddImage(panel, kHud, "panel").raycastTarget = false;
  return panel;
}

void BuildTop(SceneObject& hud, GamePlay& game) {
  Button& pause = AddButton(hud, "Pause", "II", {0.0f, 1.0f}, {120, 120}, {20, -20}, kGrey);
  Clicks(pause);
  // The panel is shown before the drive is paused. If there is no pause panel, nothing happens at
  // all, since a paused game without its panel would offer no Resume button.
  OnClick(pause, [] {
    if (GamePlay* drive = GamePlay::instance; drive != nullptr && drive->PausePanel != nullptr) {
      drive->PausePanel->SetActive(true);
      drive->Pause();
    }
  });

  SceneObject& speed = Readout(hud, "SpeedPanel", {0.0f, 1.0f}, {220, 120}, {160, -20});
  game.Speed_txt = &AddText(speed, "Speed_txt", "0", 64.0f, {0.5f, 0.5f}, {200, 80}, {0, 8});
  AddText(speed, "Caption", "SPEED", 24.0f, {0.5f, 0.0f}, {200, 30}, {0, 6});

  SceneObject& crash = Readout(hud, "CrashPanel", {0.0f, 1.0f}, {220, 120}, {400, -20});
  game.Crash = &AddText(crash, "Crash", "0", 64.0f, {0.5f, 0.5f}, {200, 80}, {0, 8});
  AddText(crash, "Caption", "COLLISIONS", 24.0f, {0.5f, 0.0f}, {200, 30}, {0, 6});

  SceneObject& fuel = Widget(hud, "FuelBar", {0.0f, 1.0f}, {460, 30}, {160, -156});
  Slider& bar = fuel.AddComponent<Slider>();
  bar.maxValue = 5.0f;
  bar.fillColour = {0.95f, 0.7f, 0.15f, 1.0f};
  game.FuelBar = &bar;

  SceneObject& clock = Readout(hud, "TimePanel", {0.5f, 1.0f}, {280, 110}, {0, -20});
  game.TimeDisplay = &AddText(clock, "TimeDisplay", "--:--", 68.0f, {0.5f, 0.5f}, {260, 100});
  Label& hurry = AddText(hud, "CountDownTime", "HURRY!", 44.0f, {0.5f, 1.0f}, {280, 60}, {0, -136});
  hurry.colour = kRed;
  // The field holds the label's object, not the label. DrivingGuide later hangs the remaining
  // seconds on this object, so switching it shows or hides both.
  game.CountDownTime = &hurry.Object();
  game.CountDownTime->SetActive(false);
}

// A holder without an image of its own, so one SetActive switches a whole way of steering.
SceneObject& Group(SceneObject& hud, const std::string& name) {
  return Filling(hud, name);
}

// The three ways of steering share the lower left corner and are left active here, so they overlap
// unless just one group is kept on.
void BuildSteering(SceneObject& hud, GamePlay& game) {
  SceneObject& paddles = Group(hud, "Paddles");
  Hold(paddles, "LeftBtn", "arrow_left", {0.0f, 0.0f}, {190, 190}, {30, kBottom}, kBlue,
       &GamePlay::Toogleft);
  Hold(paddles, "RightBtn", "arrow_right", {0.0f, 0.0f}, {190, 190}, {240, kBottom}, kBlue,
       &GamePlay::ToogleRight);

  SceneObject& wheelSet = Group(hud, "Wheel");
  SceneObject& wheel =
      Widget(wheelSet, "SteeringWheel", {0.0f, 0.0f}, {360, 360}, {30, kBottom - 10.0f});
  AddImage(wheel, {0.92f, 0.92f, 0.95f, 1.0f}, "steering_wheel");
  game.steeringWheel = &wheel.AddComponent<SteeringWheel>();

  SceneObject& tilt = Group(hud, "TiltHint");
  SceneObject& hint = Widget(tilt, "Hint", {0.0f, 0.0f}, {360, 110}, {30, kBottom});
  AddImage(hint, kHud, "panel").raycastTarget = false;
  AddText(hint, "Text", "TILT TO STEER", 40.0f, {0.5f, 0.5f}, {340, 100});
  // Same order as the choices in DrivingPanels, which pass 0 for the paddles, 1 for the wheel and
  // 2 for tilting to ChangeControls. Keep the two lists in step.
  game.ControlUI = {&paddles, &wheelSet, &tilt};
}

void BuildPedals(SceneObject& hud, GamePlay& game) {
  Hold(hud, "Brake", "pedal", {1.0f, 0.0f}, {180, 260}, {-250, kBottom}, kRed,
       &GamePlay::ToogleBrake);
  Hold(hud, "Accelerator", "pedal", {1.0f, 0.0f}, {180, 300}, {-40, kBottom}, kGreen,
       &GamePlay::ToogleAccelerate);
  Hold(hud, "Horn", "horn", {1.0f, 0.0f}, {150, 150}, {-40, kBottom + 340.0f}, kOrange,
       &GamePlay::ToggleHorn);
  // Forward and Backward lie on the same spot and call the same operation, so one button with two
  // faces is what the player sees. Backward starts hidden, which makes D the first face. Code that
  // changes the face has to switch both objects.
  game.Forward_button = &Tap(hud, "Forward", "D", "", {1.0f, 0.0f}, {150, 110},
                             {-210, kBottom + 340.0f}, kGreen, &GamePlay::ChangeDirection);
  game.Backward_button = &Tap(hud, "Backward", "R", "", {1.0f, 0.0f}, {150, 110},
                              {-210, kBottom + 340.0f}, kOrange, &GamePlay::ChangeDirection);
  game.Backward_button->Object().SetActive(false);
  // The hand is a picture, not a control, and is kept out of touch handling.
  SceneObject& hand = Widget(hud, "HandTutorial", {1.0f, 0.0f}, {110, 110}, {-440, kBottom + 150});
  AddImage(hand, kGold, "arrow_right").raycastTarget = false;
  game.handTutorial = &hand;
}

void BuildSwitches(SceneObject& hud) {
  struct Switch {
    const char* name;
    const char* icon;
    void (GamePlay::*operation)();
  };
  // The order here is the order on screen, from left to right.
  const Switch switches[] = {{"LeftIndicator", "indicator_left", &GamePlay::ToggleLeftIndicator},
                             {"Hazard", "star", &GamePlay::ToggleDoubleIndicator},
                             {"RightIndicator", "indicator_right", &GamePlay::ToggleRightIndicator},
                             {"HeadLights", "headlight", &GamePlay::ToggleHeadLights},
                             {"Door", "door", &GamePlay::OpenDoors},
                             {"Camera", "camera", &GamePlay::ChangeCamera}};
  // The six buttons are 110 wide and 130 apart, which leaves gaps of 20. From -325 the last one
  // lands at -325 + 5 * 130 = 325, so the row is centred. Adding a switch means moving the start
  // by 65 to the left.
  float x = -325.0f;
  for (const Switch& entry : switches) {
    Tap(hud, entry.name, "", entry.icon, {0.5f, 0.0f}, {110, 110}, {x, kBottom}, kHud,
        entry.operation);
    x += 130.0f;
  }
}

} // namespace

// Captures the operation but no GamePlay object. The running drive is looked up at each use, so
// the control does nothing while there is none.
std::function<void()> DrivingHud::Drive(void (GamePlay::*operation)()) {
  return [operation] {
    if (GamePlay::instance != nullptr) {
      (GamePlay::instance->*operation)();
    }
  };
}

// The flag is fixed when the callback is made, so a held control needs two callbacks, one for true
// and one for false.
std::function<void()> DrivingHud::Drive(void (GamePlay::*operation)(bool), bool flag) {
  return [operation, flag] {
    if (GamePlay::instance != nullptr) {
      (GamePlay::instance->*operation)(flag);
    }
  };
}

// The value is fixed in the same way. DrivingPanels uses this form for the index of a steering
// choice and for the rate button's gift.
std::function<void()> DrivingHud::Drive(void (GamePlay::*operation)(int), int value) {
  return [operation, value] {
    if (GamePlay::instance != nullptr) {
      (GamePlay::instance->*operation)(value);
    }
  };
}

// Sets fields that DrivingGuide::Build dereferences, so this has to run before it.
void DrivingHud::Build(SceneObject& canvas, GamePlay& game) {
  SceneObject& hud = Filling(canvas, "GamePlayCanvas");
  game.GamePlayCanvas = &hud;
  BuildTop(hud, game);
  BuildSteering(hud, game);
  BuildPedals(hud, game);
  BuildSwitches(hud);
  // Hidden during pauses and station stops; the first also during a station stop.
  game.PauseOn = {hud.FindChild("Pause"), hud.FindChild("TimePanel")};
}

} // namespace citybus
