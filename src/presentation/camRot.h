#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

class Transform;

// A free orbit camera around a target: a swipe in the upper four fifths of the screen turns
// it, a pinch or the mouse wheel zooms, and it keeps drifting slowly the way it was last
// swiped. Nothing moves while target is not set.
class camRot : public Behaviour {
public:
  Transform* target = nullptr;
  float distanceMin = 10.0f;
  float distanceMax = 15.0f;
  float distanceInitial = 12.5f;
  float scrollSpeed = 1.0f;
  int yMinLimit = -40;
  int yMaxLimit = 80;
  glm::vec2 startPos{0.0f};
  bool right = false;
  // x, y, width, height in pixels from the lower-left corner.
  glm::vec4 TouchArea{0.0f};
  float x1 = 0.0f;
  bool move = false;
  // Kept for the scenes that set them; the camera does not read them.
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  float startTime = 0.0f;
  bool left = false;
  bool upperLeft = false;
  bool upperRight = false;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  float Yaw() const { return x; }
  float Pitch() const { return y; }
  float Distance() const { return distanceCurrent; }

private:
  bool InTouchArea(glm::vec2 p) const;
  void HoldBodyStill();

  float x = 0.0f;
  float y = 0.0f;
  float distanceCurrent = 0.0f;
};

} // namespace citybus
