/*
 * Collects fed events in pending state and turns them into a fixed snapshot once per BeginFrame.
 * Fingers persist in fingers_ until their end has been reported, while touches_ is rebuilt each
 * frame. Key edges and wheel steps are handed over and reset, but pendingHeld_ carries on as the
 * running key state.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace citybus {

void Input::FeedFingerDown(int fingerId, glm::vec2 position) {
  for (Finger& finger : fingers_) {
    if (finger.fingerId == fingerId && !finger.ended) {
      finger.position = position; // a second down without an up is a move
      return;
    }
  }
  // An ended finger still waiting to be reported is not reused, so a quick up and down gives two
  // entries with the same id.
  fingers_.push_back(Finger{fingerId, position, position, true, false, false, false});
}

void Input::FeedFingerMove(int fingerId, glm::vec2 position) {
  for (Finger& finger : fingers_) {
    if (finger.fingerId == fingerId && !finger.ended) {
      finger.position = position;
    }
  }
}

void Input::FeedFingerUp(int fingerId, bool cancelled) {
  for (Finger& finger : fingers_) {
    if (finger.fingerId == fingerId && !finger.ended) {
      finger.ended = true;
      finger.cancelled = cancelled;
    }
  }
}

void Input::FeedKey(SDL_Scancode key, bool down) {
  if (key < 0 || key >= SDL_NUM_SCANCODES) {
    return;
  }
  // Only a change of state counts, so repeated downs add no press. A tap between two frames sets
  // both pressed and released while held stays false.
  if (down && !pendingHeld_.test(key)) {
    pendingPressed_.set(key);
  }
  if (!down && pendingHeld_.test(key)) {
    pendingReleased_.set(key);
  }
  pendingHeld_.set(key, down);
}

void Input::BeginFrame() {
  touches_.clear();
  for (Finger& finger : fingers_) {
    Touch touch;
    touch.fingerId = finger.fingerId;
    touch.position = finger.position;
    touch.deltaPosition =
        finger.beganThisFrame ? glm::vec2(0.0f) : finger.position - finger.lastFramePosition;
    // A finger that went down and up between two frames is seen as began, then as ended.
    if (finger.beganThisFrame) {
      touch.phase = TouchPhase::Began;
    } else if (finger.ended) {
      touch.phase = finger.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
      finger.endReported = true;
    } else {
      touch.phase =
          touch.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    touches_.push_back(touch);
    finger.lastFramePosition = finger.position;
    finger.beganThisFrame = false;
  }
  // Dropped only once the end was reported: a finger tapped between frames shows Began now, stays
  // in the list, and shows its end next frame.
  std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });

  pressed_ = pendingPressed_;
  released_ = pendingReleased_;
  held_ = pendingHeld_;
  pendingPressed_.reset();
  pendingReleased_.reset();
  // Steps add up between frames: two feeds of 1 read as 2 for one frame, then 0.
  wheel_ = pendingWheel_;
  pendingWheel_ = 0.0f;
}

} // namespace citybus
