#include "platform/input/GamepadKeys.h"

namespace citybus {
namespace {

constexpr float kAxisRange = 32767.0f;

} // namespace

void GamepadKeys::Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
  Pad& state = pads_[pad];
  const float travel = static_cast<float>(value) / kAxisRange;
  switch (axis) {
  case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    state.rightTrigger = travel > kTriggerThreshold;
    break;
  case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    state.leftTrigger = travel > kTriggerThreshold;
    break;
  case SDL_CONTROLLER_AXIS_LEFTX:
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
    return pad.stickLeft || pad.padLeft;
  case SDL_SCANCODE_RIGHT:
    return pad.stickRight || pad.padRight;
  case SDL_SCANCODE_SPACE:
    return pad.a;
  case SDL_SCANCODE_ESCAPE:
    return pad.b;
  case SDL_SCANCODE_C:
    return pad.y;
  default:
    return false;
  }
}

bool GamepadKeys::Held(SDL_Scancode key) const {
  for (const auto& [id, pad] : pads_) {
    if (Holds(pad, key)) {
      return true;
    }
  }
  return false;
}

} // namespace citybus
