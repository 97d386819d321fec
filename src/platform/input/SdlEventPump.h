#pragma once

#include "platform/core/FrameHooks.h"
#include "platform/input/GamepadKeys.h"

#include <SDL_events.h>
#include <SDL_sensor.h>
#include <bitset>
#include <glm/glm.hpp>
#include <map>
#include <utility>

namespace citybus {

class Device;
class Engine;
class Input;

// Turns SDL's events into the frame's input at the start of every frame: keys by scancode; the
// left mouse button as finger -1; touch-screen fingers; the wheel; the accelerometer where the
// device has one, else Q and E held lean left and right; game controllers (plugged in at any
// time) as the keys they stand in for. It also quits on SDL_QUIT, pauses the app when it goes
// to the background, loses focus or is minimised (letting go of everything held) and resumes
// when it comes back, and keeps the screen size of Input and the interface at the window's.
// Once the events are in it begins the Input frame and lets the interface route its touches.
// Input and interface are the engine's services at the time of each frame; without an Input,
// only quitting and pausing are handled.
class SdlEventPump : public FrameInput {
public:
  static constexpr int kMouseFinger = -1;
  // Acceleration along x, in g, while Q (left, negative) or E (right) is held.
  static constexpr float kKeyTilt = 0.4f;

  SdlEventPump(Engine& engine, Device& device);
  ~SdlEventPump() override;
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  void SampleInput() override;

  bool HasAccelerometer() const { return accelerometer_ != nullptr; }

private:
  void OpenAccelerometer();
  void Handle(const SDL_Event& event, Input* input);
  void HandleWindow(const SDL_WindowEvent& event, Input* input);
  void HandleMouse(const SDL_Event& event, Input& input);
  void HandleFinger(const SDL_TouchFingerEvent& event, Input& input);
  void HandleKey(const SDL_KeyboardEvent& event, Input& input);
  void HandleController(const SDL_Event& event, Input& input);
  void HandleSensor(const SDL_SensorEvent& event, Input& input);

  void Pause(bool paused, Input* input);
  void LetGoOfEverything(Input& input);
  void SyncKey(Input& input, SDL_Scancode key);
  void FeedTilt(Input& input) const;
  void SetScreenSize(glm::ivec2 size, Input* input);
  void SizeFromWindow(Input* input);
  // SDL window coordinates (points from the top-left) to pixels from the lower-left.
  glm::vec2 FromWindow(Uint32 windowId, int x, int y, const Input& input) const;
  int FingerFor(SDL_TouchID touch, SDL_FingerID finger);

  Engine& engine_;
  Device& device_;
  Uint32 subsystems_ = 0;
  bool sized_ = false;
  bool reportedNoInput_ = false;

  std::bitset<SDL_NUM_SCANCODES> keyboard_; // held on the keyboard
  std::bitset<SDL_NUM_SCANCODES> fed_;      // held as Input was last told
  GamepadKeys pads_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  SDL_Sensor* accelerometer_ = nullptr;
  SDL_SensorID accelerometerId_ = -1;

  bool mouseDown_ = false;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
};

} // namespace citybus
