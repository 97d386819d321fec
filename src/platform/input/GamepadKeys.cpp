/*
 * Turns controller events into a per-controller record of what is down, which Held then reads as
 * keys. Axis and Button only overwrite flags and keep no history, so a query reflects the latest
 * event for each control. Holds maps one controller's flags to a key, and Held combines the
 * controllers with a logical or.
 */
#include "platform/input/GamepadKeys.h"

namespace citybus {
namespace {

constexpr float kAxisRange = 32767.0f;

} // namespace

void GamepadKeys::Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
  // The first event from a controller creates its entry with everything released, so no separate
  // call is needed when one is connected.
  Pad& state = pads_[pad];
  const float travel = static_cast<float>(value) / kAxisRange;
  switch (axis) {
  case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    // The comparison is strict: 0.3 of 32767 is 9830.1, so a value of 9831 counts as held and 9830
    // does not.
    state.rightTrigger = travel > kTriggerThreshold;
    break;
  case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    state.leftTrigger = travel > kTriggerThreshold;
    break;
  case SDL_CONTROLLER_AXIS_LEFTX:
    // Both directions are set from the same value, so a jump from full left to full right in one
    // event also releases left. Values from -16383 to 16383 hold neither.
    state.stickLeft = travel < -kStickThreshold;
    state.stickRight = travel > kStickThreshold;
    break;
  default:
    break;
  }
}

void GamepadKeys::Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  Pad& state = pads_[pad];
  switch (button) {
  case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    state.padLeft = down;
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    state.padRight = down;
    break;
  case SDL_CONTROLLER_BUTTON_A:
    state.a = down;
    break;
  case SDL_CONTROLLER_BUTTON_B:
    state.b = down;
    break;
  case SDL_CONTROLLER_BUTTON_Y:
    state.y = down;
    break;
  case SDL_CONTROLLER_BUTTON_X:
    state.x = down;
    break;
  case SDL_CONTROLLER_BUTTON_START:
    state.start = down;
    break;
  case SDL_CONTROLLER_BUTTON_BACK:
    state.back = down;
    break;
  case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    state.leftShoulder = down;
    break;
  case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    state.rightShoulder = down;
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_UP:
    state.padUp = down;
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    state.padDown = down;
    break;
  case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
    state.rightStick = down;
    break;
  default:
    break;
  }
}

bool GamepadKeys::Holds(const Pad& pad, SDL_Scancode key) {
  switch (key) {
  case SDL_SCANCODE_UP:
    return pad.rightTrigger;
  case SDL_SCANCODE_DOWN:
    return pad.leftTrigger;
  case SDL_SCANCODE_LEFT:
    // Stick and d-pad have separate flags, so letting go of one does not release the key while the
    // other still holds it.
    return pad.stickLeft || pad.padLeft;
  case SDL_SCANCODE_RIGHT:
    return pad.stickRight || pad.padRight;
  case SDL_SCANCODE_SPACE:
    return pad.a;
  case SDL_SCANCODE_ESCAPE:
    return pad.b || pad.start;
  case SDL_SCANCODE_C:
    return pad.y;
  case SDL_SCANCODE_R:
    return pad.x;
  case SDL_SCANCODE_Z:
    return pad.leftShoulder;
  case SDL_SCANCODE_X:
    return pad.rightShoulder;
  case SDL_SCANCODE_V:
    return pad.back;
  case SDL_SCANCODE_L:
    return pad.padUp;
  case SDL_SCANCODE_O:
    return pad.padDown;
  case SDL_SCANCODE_B:
    return pad.rightStick;
  default:
    return false;
  }
}

bool GamepadKeys::Held(SDL_Scancode key) const {
  // With no controllers known the loop does not run and no key is held.
  for (const auto& [id, pad] : pads_) {
    if (Holds(pad, key)) {
      return true;
    }
  }
  return false;
}

} // namespace citybus
