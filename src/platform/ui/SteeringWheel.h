#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

class UiSystem;

// An on-screen steering wheel. A finger pressed on its image turns it by dragging round its
// centre: the wheel follows the change of the finger's angle about the centre, up to maxAngle
// either way (clockwise positive). Let go, it springs back to centre at returnSpeed degrees per
// second of game time, so it stands still while the game is paused. Its angle also turns how its
// widget is drawn.
class SteeringWheel : public Behaviour {
public:
  SteeringWheel() = default;
  ~SteeringWheel() override;

  float maxAngle = 135.0f;
  float returnSpeed = 270.0f;

  float Angle() const { return angle_; }
  bool IsHeld() const { return holder_ != nullptr; }

  void Update() override;

protected:
  void OnLeaveWorld() override;

private:
  friend class UiSystem;
  void Grab(UiSystem& holder, glm::vec2 finger);
  // deadRadius: closer than this to the centre the finger's direction means nothing.
  void Drag(glm::vec2 finger, glm::vec2 centre, float deadRadius);
  void LetGo();
  void Abandon() { holder_ = nullptr; }
  void SetAngle(float degrees);

  UiSystem* holder_ = nullptr;
  glm::vec2 lastFinger_{0.0f};
  float angle_ = 0.0f;
};

} // namespace citybus
