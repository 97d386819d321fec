/*
 * Feeds made-up SDL events to the event pump and checks what the game then sees: touches, keys,
 * tilt, wheel, screen size, pausing and quitting. Tests push events, call Frame() and then read
 * the fixture's input, engine, ui or device. That order matters, because presses, releases, ended
 * touches and wheel steps last for a single frame, so one Frame() too many loses them. Several
 * events pushed before the same Frame() are seen together.
 */
#include "platform/input/GamepadKeys.h"
#include "platform/ui/UiFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::UiFixture;

// The event helpers are static so that the lambdas in the case tables can call them without
// capturing the fixture. Each starts from a zeroed event and fills in only the fields the test
// relies on.
class SdlEventPumpTest : public UiFixture {
protected:
  // Only the scancode is set and the key symbol stays 0, so keys have to be recognised by their
  // position on the keyboard and not by the letter the layout gives them.
  static void Key(SDL_Scancode key, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    Push(event);
  }
  // The value is SDL's raw 16-bit reading: a stick runs from -32768 to 32767, a trigger from 0 at
  // rest to 32767.
  static void PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    Push(event);
  }
  static void PadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
  }
  // For a removal, SDL puts the controller's instance id in this field, the same number the axis
  // and button events carry.
  static void PadRemoved(SDL_JoystickID pad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    Push(event);
  }
  // Null when no touch has that finger number. The tests look the touch up again after each
  // Frame() instead of keeping the pointer.
  const Touch* TouchOf(int finger) const {
    for (const Touch& touch : input.Touches()) {
      if (touch.fingerId == finger) {
        return &touch;
      }
    }
    return nullptr;
  }
};

TEST_F(SdlEventPumpTest, TheLeftMouseButtonIsFingerMinusOneThroughItsPhases) {
  constexpr int kMouse = SdlEventPump::kMouseFinger;
  // Window coordinates from the top-left become pixels from the lower-left.
  MouseDown({100.5f, 1000.5f});
  Frame();
  ASSERT_NE(TouchOf(kMouse), nullptr);
  EXPECT_EQ(TouchOf(kMouse)->phase, TouchPhase::Began);
  EXPECT_EQ(TouchOf(kMouse)->position, glm::vec2(100.5f, 1000.5f));

  MouseMove({130.5f, 990.5f});
  Frame();
  ASSERT_NE(TouchOf(kMouse), nullptr);
  EXPECT_EQ(TouchOf(kMouse)->phase, TouchPhase::Moved);
  // The y part is 990.5 - 1000.5 = -10: y grows upwards, so a negative delta is a move down the
  // screen.
  EXPECT_EQ(TouchOf(kMouse)->deltaPosition, glm::vec2(30.0f, -10.0f));

  // A held button with no new event must still be reported, as a touch that stays put.
  Frame();
  ASSERT_NE(TouchOf(kMouse), nullptr);
  EXPECT_EQ(TouchOf(kMouse)->phase, TouchPhase::Stationary);

  // The release comes at a new place with no move before it, and the ended touch has to take that
  // position.
  MouseUp({140.5f, 990.5f});
  Frame();
  ASSERT_NE(TouchOf(kMouse), nullptr);
  EXPECT_EQ(TouchOf(kMouse)->phase, TouchPhase::Ended);
  EXPECT_EQ(TouchOf(kMouse)->position, glm::vec2(140.5f, 990.5f));

  // An ended touch is listed for one frame and then dropped.
  Frame();
  EXPECT_TRUE(input.Touches().empty());

  // Moving without the button, or the other buttons, touch nothing.
  MouseMove({300.5f, 300.5f});
  MouseButton(true, {300.5f, 300.5f}, SDL_BUTTON_RIGHT);
  Frame();
  EXPECT_TRUE(input.Touches().empty());
}

TEST_F(SdlEventPumpTest, TouchFingersArePixelsFromTheLowerLeftNumberedFromZero) {
  // SDL's finger ids are arbitrary, so 9001 and 1234 become 0 and 1 in order of arrival. SDL
  // reports fractions of the window: 480 is a quarter of 1920, and 810 from the bottom of 1080 is
  // a quarter from the top.
  FingerDown(9001, {480, 810}); // a quarter across, a quarter down
  FingerDown(1234, {1440, 270});
  Frame();
  ASSERT_EQ(input.Touches().size(), 2u);
  const Touch& first = input.Touches()[0];
  EXPECT_EQ(first.fingerId, 0);
  EXPECT_NEAR(first.position.x, 480.0f, 0.01f);
  EXPECT_NEAR(first.position.y, 810.0f, 0.01f);
  EXPECT_EQ(input.Touches()[1].fingerId, 1);

  // A move and a lift in the same frame give one touch, already ended, at the last position.
  FingerMove(9001, {500, 800});
  FingerUp(9001, {500, 800});
  Frame();
  ASSERT_NE(TouchOf(0), nullptr);
  EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Ended);
  EXPECT_NEAR(TouchOf(0)->position.x, 500.0f, 0.01f);
  // A new finger takes the lowest free number.
  FingerDown(77, {100, 100});
  Frame();
  ASSERT_NE(TouchOf(0), nullptr);
  EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Began);
  // Finger 1234 keeps number 1 although the number below it was freed and taken again.
  EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Stationary);
}

TEST_F(SdlEventPumpTest, KeysAreHeldByScancodeAndRepeatsAreNotPresses) {
  Key(SDL_SCANCODE_UP, true);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(SDL_SCANCODE_UP));
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_UP));
  // The third argument marks this as the system's key repeat: the key stays held but must not
  // count as pressed again.
  Key(SDL_SCANCODE_UP, true, true);
  Frame();
  EXPECT_FALSE(input.GetKeyDown(SDL_SCANCODE_UP));
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_UP));
  Key(SDL_SCANCODE_UP, false);
  Frame();
  EXPECT_TRUE(input.GetKeyUp(SDL_SCANCODE_UP));
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_UP));
}

// The expected leans are those of the keys alone, so the test is skipped where a real sensor could
// supply the reading.
TEST_F(SdlEventPumpTest, QAndELeanTheDeviceWhenThereIsNoAccelerometer) {
  if (pump->HasAccelerometer()) {
    GTEST_SKIP() << "this machine has an accelerometer";
  }
  struct Case {
    const char* name;
    bool q;
    bool e;
    float x;
  };
  for (const Case& c : {Case{"upright", false, false, 0.0f}, Case{"Q", true, false, -0.4f},
                        Case{"E", false, true, 0.4f}, Case{"both", true, true, 0.0f}}) {
    SCOPED_TRACE(c.name);
    // Both keys are sent in every case, so a case also undoes the one before: "E" releases the Q
    // that "Q" pressed.
    Key(SDL_SCANCODE_Q, c.q);
    Key(SDL_SCANCODE_E, c.e);
    Frame();
    EXPECT_NEAR(input.Acceleration().x, c.x, 1e-6f);
    // The lean turns the gravity vector without lengthening it: with x at 0.4, the other parts
    // together make up about 0.917, the root of 1 - 0.16.
    EXPECT_NEAR(glm::length(input.Acceleration()), 1.0f, 1e-5f);
    EXPECT_LT(input.Acceleration().y, 0.0f);
  }
  Key(SDL_SCANCODE_Q, false);
  Key(SDL_SCANCODE_E, false);
  Frame();
  EXPECT_EQ(input.Acceleration().x, 0.0f);
}

TEST_F(SdlEventPumpTest, TheWheelCountsItsSteps) {
  for (const Uint32 direction : {SDL_MOUSEWHEEL_NORMAL, SDL_MOUSEWHEEL_FLIPPED}) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 2;
    // The whole and the precise count agree, so the test holds whichever of them is read.
    event.wheel.preciseY = 2.0f;
    event.wheel.direction = direction;
    Push(event);
    Push(event);
    Frame();
    // Two events of 2 steps add up to 4 within the frame. SDL marks a reversed wheel as flipped,
    // and its sign is turned back.
    EXPECT_FLOAT_EQ(input.MouseWheel(), direction == SDL_MOUSEWHEEL_NORMAL ? 4.0f : -4.0f);
  }
  // A frame without wheel events must read 0, or the last scroll would go on.
  Frame();
  EXPECT_EQ(input.MouseWheel(), 0.0f);
}

TEST_F(SdlEventPumpTest, AGameControllerHoldsTheKeysItStandsIn) {
  constexpr SDL_JoystickID kPad = 4242;
  struct Case {
    const char* name;
    std::function<void(bool)> act;
    SDL_Scancode key;
  };
  // Turns an axis and its pressed value into an action that takes true for pressed and false for
  // back to rest, so axes and buttons share one table.
  auto axis = [](SDL_GameControllerAxis a, Sint16 on) {
    return [a, on](bool down) { PadAxis(kPad, a, down ? on : 0); };
  };
  auto button = [](SDL_GameControllerButton b) {
    return [b](bool down) { PadButton(kPad, b, down); };
  };
  // Some keys appear twice, such as left from the stick and the d-pad, and escape from B and
  // Start. That works because each control is released before the next is tried.
  const Case cases[] = {
      {"right trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), SDL_SCANCODE_UP},
      {"left trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000), SDL_SCANCODE_DOWN},
      {"stick left", axis(SDL_CONTROLLER_AXIS_LEFTX, -30000), SDL_SCANCODE_LEFT},
      {"stick right", axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), SDL_SCANCODE_RIGHT},
      {"d-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), SDL_SCANCODE_LEFT},
      {"d-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), SDL_SCANCODE_RIGHT},
      {"A", button(SDL_CONTROLLER_BUTTON_A), SDL_SCANCODE_SPACE},
      {"B", button(SDL_CONTROLLER_BUTTON_B), SDL_SCANCODE_ESCAPE},
      {"Y", button(SDL_CONTROLLER_BUTTON_Y), SDL_SCANCODE_C},
      {"X", button(SDL_CONTROLLER_BUTTON_X), SDL_SCANCODE_R},
      {"Start", button(SDL_CONTROLLER_BUTTON_START), SDL_SCANCODE_ESCAPE},
      {"Back", button(SDL_CONTROLLER_BUTTON_BACK), SDL_SCANCODE_V},
      {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), SDL_SCANCODE_Z},
      {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), SDL_SCANCODE_X},
      {"d-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), SDL_SCANCODE_L},
      {"d-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), SDL_SCANCODE_O},
      {"right stick pressed", button(SDL_CONTROLLER_BUTTON_RIGHTSTICK), SDL_SCANCODE_B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(true);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(c.key));
    // Going through all the controller's keys also catches a control that holds a second key
    // besides its own.
    for (const SDL_Scancode other : GamepadKeys::kKeys) {
      EXPECT_EQ(input.GetKey(other), other == c.key) << SDL_GetScancodeName(other);
    }
    c.act(false);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(c.key));
    EXPECT_FALSE(input.GetKey(c.key));
  }
  // A light touch of the trigger or the stick is not a key.
  PadAxis(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000);
  // Together with the 30000 used above, these readings place the trigger's threshold between 5000
  // and 30000 and the stick's between 10000 and 30000.
  PadAxis(kPad, SDL_CONTROLLER_AXIS_LEFTX, -10000);
  Frame();
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_UP));
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_LEFT));
}

TEST_F(SdlEventPumpTest, KeyboardAndControllerHoldTogetherAndUnpluggingLetsGo) {
  constexpr SDL_JoystickID kPad = 7;
  Key(SDL_SCANCODE_UP, true);
  PadAxis(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frame();
  // The trigger let go while the key is down: still held, and no second press or release.
  PadAxis(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Frame();
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_UP));
  EXPECT_FALSE(input.GetKeyUp(SDL_SCANCODE_UP));
  // The key goes up only when the last of its two holders lets go.
  Key(SDL_SCANCODE_UP, false);
  Frame();
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_UP));

  PadButton(kPad, SDL_CONTROLLER_BUTTON_A, true);
  PadAxis(kPad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frame();
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_SPACE));
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_RIGHT));
  // No button release or centred stick is sent first: the removal alone has to free both keys.
  PadRemoved(kPad);
  Frame();
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_SPACE));
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_RIGHT));
}

TEST_F(SdlEventPumpTest, GoingToTheBackgroundPausesAndLetsGoOfEverything) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    std::function<void()> back;
  };
  // Wraps an application event type in an action, in the same form as the window events.
  auto app = [](Uint32 type) {
    return [type] {
      SDL_Event event{};
      event.type = type;
      Push(event);
    };
  };
  const Case cases[] = {
      {"focus", [] { Window(SDL_WINDOWEVENT_FOCUS_LOST); },
       [] { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }},
      {"minimised", [] { Window(SDL_WINDOWEVENT_MINIMIZED); },
       [] { Window(SDL_WINDOWEVENT_RESTORED); }},
      {"background", app(SDL_APP_WILLENTERBACKGROUND), app(SDL_APP_DIDENTERFOREGROUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One hold of each kind: a keyboard key, a controller trigger standing in for the up key, the
    // mouse and a finger.
    Key(SDL_SCANCODE_LEFT, true);
    PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    MouseDown({500, 500});
    FingerDown(5, {800, 500});
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);

    c.leave();
    Frame();
    EXPECT_TRUE(engine.ApplicationPaused());
    EXPECT_FALSE(input.GetKey(SDL_SCANCODE_LEFT));
    EXPECT_FALSE(input.GetKey(SDL_SCANCODE_UP));
    // The touches are still listed for this frame, as cancelled, so that the game can tell an
    // interruption from a lifted finger.
    ASSERT_EQ(input.Touches().size(), 2u);
    for (const Touch& touch : input.Touches()) {
      EXPECT_EQ(touch.phase, TouchPhase::Cancelled);
    }
    c.back();
    Frame();
    EXPECT_FALSE(engine.ApplicationPaused());
    EXPECT_TRUE(input.Touches().empty());
    // The ends SDL may still deliver for what was let go change nothing.
    MouseUp({500, 500});
    FingerUp(5, {800, 500});
    Key(SDL_SCANCODE_LEFT, false);
    Frame();
    EXPECT_TRUE(input.Touches().empty());
    // The key was already let go on leaving, so the late key-up is not a release.
    EXPECT_FALSE(input.GetKeyUp(SDL_SCANCODE_LEFT));
  }
}

TEST_F(SdlEventPumpTest, QuitEndsTheGameAndResizingSetsTheScreenSize) {
  // The new size has to reach both the input and the ui, which are checked separately.
  Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
  Frame();
  EXPECT_EQ(input.ScreenSize(), glm::ivec2(1024, 768));
  EXPECT_EQ(ui.ScreenSize(), glm::ivec2(1024, 768));
  // Touches map onto the new size.
  FingerDown(1, {512, 192});
  Frame();
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_NEAR(input.Touches()[0].position.y, 192.0f, 0.01f);

  // Checked before the event is pushed, so the later true can only come from the quit.
  EXPECT_FALSE(device.QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_TRUE(device.QuitRequested());
}

TEST_F(SdlEventPumpTest, WithoutAnInputServiceOnlyQuittingIsHandled) {
  // Only the engine's pointer is cleared. The fixture's input object still exists, so the checks
  // below can read it and see that nothing reached it.
  engine.Services().input = nullptr;
  Key(SDL_SCANCODE_UP, true);
  MouseDown({10, 10});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_TRUE(device.QuitRequested());
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_UP));
  EXPECT_TRUE(input.Touches().empty());
}

} // namespace
} // namespace citybus
