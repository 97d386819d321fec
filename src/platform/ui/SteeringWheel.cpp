/*
 * Turns a finger's circling into a wheel angle and unwinds it after release. Grab stores the
 * holder and the starting point, Drag turns the wheel from there, and LetGo clears the holder so
 * that Update can bring the angle back. Angle changes go through SetAngle, which keeps the
 * widget's rotation equal.
 */
#include "platform/ui/SteeringWheel.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace citybus {

SteeringWheel::~SteeringWheel() {
  if (holder_ != nullptr) {
    holder_->Forget(*this);
  }
}

void SteeringWheel::Update() {
  if (IsHeld() || angle_ == 0.0f) {
    return;
  }
  const float step = std::max(0.0f, returnSpeed) * GameClock().DeltaTime();
  // The last step lands on zero instead of swinging past it: with a step of 4.5, an angle of 3
  // becomes 0, not -1.5.
  SetAngle(std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_));
}

void SteeringWheel::OnLeaveWorld() {
  LetGo();
}

void SteeringWheel::Grab(UiSystem& holder, glm::vec2 finger) {
  holder_ = &holder;
  lastFinger_ = finger;
}

void SteeringWheel::Drag(glm::vec2 finger, glm::vec2 centre, float deadRadius) {
  const glm::vec2 from = lastFinger_ - centre;
  const glm::vec2 to = finger - centre;
  if (glm::length(to) < deadRadius) {
    return; // keep the last good direction until the finger leaves the hub
  }
  lastFinger_ = finger;
  if (glm::length(from) < deadRadius) {
    return;
  }
  // The cross product is positive for an anticlockwise turn on a y-up screen.
  const float cross = from.x * to.y - from.y * to.x;
  // From (100, 0) to (0, 100) atan2 gives 90, so the turn is -90.
  const float turn = -glm::degrees(std::atan2(cross, glm::dot(from, to)));
  const float limit = std::max(0.0f, maxAngle);
  SetAngle(std::clamp(angle_ + turn, -limit, limit));
}

void SteeringWheel::LetGo() {
  if (holder_ != nullptr) {
    holder_->Forget(*this);
    holder_ = nullptr;
  }
}

void SteeringWheel::SetAngle(float degrees) {
  angle_ = degrees;
  if (auto* rect = Object().GetComponent<RectTransform>()) {
    rect->rotation = angle_;
  }
}

} // namespace citybus
