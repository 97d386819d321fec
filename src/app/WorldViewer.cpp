/*
 * Flies a free camera from keys and drags. The view lives in yaw_ and pitch_, in degrees, and
 * Apply writes them to the transform with no roll, so a rotation set elsewhere lasts only until
 * the next Update that has input. JumpTo and Place set angles and position at once, while Update
 * adds to them.
 */
#include "app/WorldViewer.h"

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "world/WorldInfo.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {
constexpr float kDegreesPerPixel = 0.2f;
} // namespace

bool WorldViewer::JumpTo(const std::string& name) {
  const Viewpoint* view = world != nullptr ? world->FindViewpoint(name) : nullptr;
  if (view == nullptr) {
    return false;
  }
  // A unit direction turns into angles: looking along (1, -1, 0) gives d = (0.71, -0.71, 0), so
  // yaw 90 and pitch 45, downwards. The clamp keeps rounding from handing asin a value beyond 1.
  const glm::vec3 d = glm::normalize(view->target - view->eye);
  yaw_ = glm::degrees(std::atan2(d.x, d.z));
  pitch_ = glm::degrees(std::asin(std::clamp(-d.y, -1.0f, 1.0f)));
  GetTransform().SetPosition(view->eye);
  Apply();
  return true;
}

void WorldViewer::Place(const glm::vec3& position, float yaw, float pitch) {
  yaw_ = yaw;
  pitch_ = pitch;
  GetTransform().SetPosition(position);
  Apply();
}

void WorldViewer::Apply() {
  GetTransform().SetEulerAngles({pitch_, yaw_, 0.0f});
}

void WorldViewer::Update() {
  const Input* input = GetEngine().Services().input;
  if (input == nullptr) {
    return;
  }
  // Exactly one touch turns the view; with two or more it holds still.
  if (input->Touches().size() == 1) {
    const glm::vec2 drag = input->Touches().front().deltaPosition;
    yaw_ += drag.x * kDegreesPerPixel;
    // Screen y grows upwards: dragging up looks up.
    pitch_ = std::clamp(pitch_ - drag.y * kDegreesPerPixel, -89.0f, 89.0f);
  }
  Apply();
  glm::vec3 move{0.0f};
  move.z += input->GetKey(SDL_SCANCODE_W) ? 1.0f : 0.0f;
  move.z -= input->GetKey(SDL_SCANCODE_S) ? 1.0f : 0.0f;
  move.x += input->GetKey(SDL_SCANCODE_D) ? 1.0f : 0.0f;
  move.x -= input->GetKey(SDL_SCANCODE_A) ? 1.0f : 0.0f;
  move.y += input->GetKey(SDL_SCANCODE_R) ? 1.0f : 0.0f;
  move.y -= input->GetKey(SDL_SCANCODE_F) ? 1.0f : 0.0f;
  if (move == glm::vec3(0.0f)) {
    return;
  }
  const bool fast = input->GetKey(SDL_SCANCODE_LSHIFT) || input->GetKey(SDL_SCANCODE_RSHIFT);
  // With the default speed, Shift and a frame of 0.02 s the step is 25 * 4 * 0.02 = 2 metres.
  const float step = speed * (fast ? 4.0f : 1.0f) * GameClock().UnscaledDeltaTime();
  Transform& t = GetTransform();
  t.SetPosition(t.Position() +
                (t.Forward() * move.z + t.Right() * move.x + glm::vec3(0, move.y, 0)) * step);
}

} // namespace citybus
