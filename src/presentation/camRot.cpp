/*
 * Orbits the camera round a target by touch. Update turns a drag into a turning speed x1 and a
 * pitch y; LateUpdate adds x1 to the yaw x, adjusts the distance by wheel or pinch and places the
 * camera. They share x1, move and right, so the speed fades in LateUpdate on frames where Update
 * saw no drag.
 */
#include "presentation/camRot.h"

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

namespace citybus {
namespace {

float Limited(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

void camRot::Start() {
  const Input* input = GetEngine().Services().input;
  const glm::vec2 screen = input != nullptr ? glm::vec2(input->ScreenSize()) : glm::vec2(0.0f);
  // Stored as left, start, width, height: the first fifth of the screen's y range is left out, so
  // on a 500-high screen drags count from 100 to 500.
  TouchArea = {0.0f, 0.2f * screen.y, screen.x, 0.8f * screen.y};
  const glm::vec3 euler = GetTransform().EulerAngles();
  x = euler.y;
  y = euler.x;
  distanceCurrent = distanceInitial;
  HoldBodyStill();
}

void camRot::HoldBodyStill() {
  // The platform's bodies have no rotation lock: a body on the camera loses any spin instead,
  // and the camera sets its rotation itself every frame.
  if (auto* body = Object().GetComponent<RigidBody>(); body != nullptr && body->Simulated()) {
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
}

bool camRot::InTouchArea(glm::vec2 p) const {
  return p.x >= TouchArea.x && p.x < TouchArea.x + TouchArea.z && p.y >= TouchArea.y &&
         p.y < TouchArea.y + TouchArea.w;
}

void camRot::Update() {
  const Input* input = GetEngine().Services().input;
  const float dt = GameClock().DeltaTime();
  if (input != nullptr && !input->Touches().empty() &&
      InTouchArea(input->Touches().front().position)) {
    const Touch& touch = input->Touches().front();
    switch (touch.phase) {
    case TouchPhase::Began:
      startPos = touch.position;
      move = false;
      break;
    case TouchPhase::Moved: {
      move = true;
      const float dx = touch.position.x - startPos.x;
      // dx is the whole distance from where the touch began, so the push grows with it: 45 pixels
      // at dt 0.02 adds 0.5 * 0.2 = 0.1.
      x1 += (dx / 90.0f) * Limited(10.0f * dt);
      right = dx >= 0.0f;
      const float dy = touch.position.y - startPos.y;
      y += (dy / -90.0f) * Limited(40.0f * dt);
      break;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Ended:
      move = false;
      break;
    case TouchPhase::Cancelled:
      break;
    }
  } else {
    move = false;
  }
  x1 = std::clamp(x1, -5.0f, 5.0f);
}

void camRot::LateUpdate() {
  const float dt = GameClock().DeltaTime();
  if (!move) {
    x1 += (0.0f - x1) * Limited(2.0f * dt);
  }
  if (target == nullptr || target->Object().IsDead()) {
    return;
  }
  HoldBodyStill();
  // The 0.2 keeps the camera drifting the way of the last drag once x1 has faded: at dt 0.01 it
  // adds 0.08 degrees a frame.
  x += (x1 + (right ? 0.2f : -0.2f)) * Limited(40.0f * dt);
  const Input* input = GetEngine().Services().input;
  if (input != nullptr) {
    distanceCurrent -= input->MouseWheel() * scrollSpeed;
    const std::vector<Touch>& touches = input->Touches();
    if (touches.size() >= 2) {
      const Touch& a = touches[0];
      const Touch& b = touches[1];
      const float now = glm::distance(a.position, b.position);
      const float before =
          glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
      // Fingers moving apart bring the camera nearer: 20 pixels at dt 0.02 takes off 20 * 0.5 *
      // 0.2 = 2.
      distanceCurrent += (now - before) * -0.5f * Limited(10.0f * dt);
    }
  }
  if (y < -180.0f) {
    y += 180.0f;
  }
  if (y > 180.0f) {
    y -= 180.0f;
  }
  y = std::clamp(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  distanceCurrent = std::clamp(distanceCurrent, distanceMin, distanceMax);
  const glm::quat rotation = Transform::FromEuler({y, x, 0.0f});
  Transform& t = GetTransform();
  t.SetRotation(rotation);
  // The offset is turned with the camera, so it stays distanceCurrent from the target at each
  // angle.
  t.SetPosition(target->Position() + rotation * glm::vec3(0.0f, 0.0f, -distanceCurrent));
}

} // namespace citybus
