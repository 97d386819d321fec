#pragma once

#include <SDL_scancode.h>
#include <bitset>
#include <glm/glm.hpp>
#include <vector>

namespace citybus {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen this frame. Positions are pixels from the lower-left corner.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// This frame's input: fingers, keys, the mouse wheel and the accelerometer. Whatever feeds it
// (SDL events, a script) calls the Feed operations between frames; BeginFrame then fixes the
// state the whole frame reads, so input is sampled once per frame.
class Input {
public:
  // Turns what was fed since the last frame into this frame's state.
  void BeginFrame();

  const std::vector<Touch>& Touches() const { return touches_; }
  bool GetKey(SDL_Scancode key) const { return held_.test(key); }
  bool GetKeyDown(SDL_Scancode key) const { return pressed_.test(key); }
  bool GetKeyUp(SDL_Scancode key) const { return released_.test(key); }
  // Wheel steps this frame (positive away from the player).
  float MouseWheel() const { return wheel_; }
  // In g; x positive when the device leans right.
  glm::vec3 Acceleration() const { return acceleration_; }

  glm::ivec2 ScreenSize() const { return screen_; }
  void SetScreenSize(glm::ivec2 size) { screen_ = size; }

  // Feeding, between frames. Positions in pixels from the lower-left corner.
  void FeedFingerDown(int fingerId, glm::vec2 position);
  void FeedFingerMove(int fingerId, glm::vec2 position);
  void FeedFingerUp(int fingerId, bool cancelled = false);
  void FeedKey(SDL_Scancode key, bool down);
  void FeedWheel(float steps) { pendingWheel_ += steps; }
  void FeedAcceleration(glm::vec3 g) { acceleration_ = g; }

private:
  struct Finger {
    int fingerId;
    glm::vec2 position;
    glm::vec2 lastFramePosition;
    bool beganThisFrame;
    bool ended;
    bool cancelled;
    bool endReported;
  };

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::bitset<SDL_NUM_SCANCODES> held_;
  std::bitset<SDL_NUM_SCANCODES> pendingHeld_;
  std::bitset<SDL_NUM_SCANCODES> pressed_;
  std::bitset<SDL_NUM_SCANCODES> released_;
  std::bitset<SDL_NUM_SCANCODES> pendingPressed_;
  std::bitset<SDL_NUM_SCANCODES> pendingReleased_;
  float wheel_ = 0.0f;
  float pendingWheel_ = 0.0f;
  glm::vec3 acceleration_{0.0f, -1.0f, 0.0f};
  glm::ivec2 screen_{1280, 720};
};

} // namespace citybus
