#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <array>
#include <map>

namespace citybus {

// What game controllers hold down, as the keyboard keys they stand in for: right trigger for
// Up (throttle), left trigger for Down (brake), the left stick or the d-pad left and right for
// Left and Right, A for Space, B and Start for Escape, Y for C, X for R, the shoulder buttons
// for Z and X, Back for V, the d-pad up for L and down for O, the right stick pressed in for B.
// Several controllers add up.
class GamepadKeys {
public:
  static constexpr std::array<SDL_Scancode, 14> kKeys{
      SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
      SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_C,    SDL_SCANCODE_R,
      SDL_SCANCODE_Z,     SDL_SCANCODE_X,      SDL_SCANCODE_V,    SDL_SCANCODE_L,
      SDL_SCANCODE_O,     SDL_SCANCODE_B};
  // Fractions of full travel beyond which a trigger or the stick counts as a key held.
  static constexpr float kTriggerThreshold = 0.3f;
  static constexpr float kStickThreshold = 0.5f;

  void Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value);
  void Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down);
  // A controller unplugged lets go of everything it held.
  void Remove(SDL_JoystickID pad) { pads_.erase(pad); }
  void Clear() { pads_.clear(); }

  bool Held(SDL_Scancode key) const;

private:
  struct Pad {
    bool rightTrigger = false;
    bool leftTrigger = false;
    bool stickLeft = false;
    bool stickRight = false;
    bool padLeft = false;
    bool padRight = false;
    bool a = false;
    bool b = false;
    bool y = false;
    bool x = false;
    bool start = false;
    bool back = false;
    bool leftShoulder = false;
    bool rightShoulder = false;
    bool padUp = false;
    bool padDown = false;
    bool rightStick = false;
  };
  static bool Holds(const Pad& pad, SDL_Scancode key);

  std::map<SDL_JoystickID, Pad> pads_;
};

} // namespace citybus
