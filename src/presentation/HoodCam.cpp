/*
 * Eases the camera's local pose each frame toward a target set by the steering input or by a held
 * look back. Start stores the pose the camera was placed in and TargetRotation builds both gazes
 * from it, so Start has to run before the first Update.
 */
#include "presentation/HoodCam.h"

#include "bus/SimpleCarController.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace citybus {

void HoodCam::Start() {
  const glm::vec3 euler = GetTransform().LocalEulerAngles();
  InitialRotation = euler.y;
  restPitch_ = euler.x;
  restRoll_ = euler.z;
  restEye_ = GetTransform().localPosition;
}

float HoodCam::Fraction() const {
  // At lerpSpeed 10 a delta of 0.02 covers a fifth of the remaining way; the clamp keeps a long
  // frame from overshooting the target.
  return std::clamp(GameClock().DeltaTime() * static_cast<float>(lerpSpeed), 0.0f, 1.0f);
}

glm::quat HoodCam::TargetRotation() {
  if (lookBack) {
    return Transform::FromEuler({lookBackPitch, InitialRotation + kLookBackYaw, restRoll_});
  }
  const SimpleCarController* bus = car != nullptr ? car : SimpleCarController::Instance;
  const float s = bus != nullptr ? bus->m_horizontalInput : 0.0f;
  // Half left with a limit of -25 gives -12.5.
  rotation = s < 0.0f ? s * std::abs(YMinLimit) : s * std::abs(YMaxLimit);
  return Transform::FromEuler({restPitch_, InitialRotation + rotation, restRoll_});
}

void HoodCam::Update() {
  if (!lookBack && car == nullptr && SimpleCarController::Instance == nullptr) {
    return;
  }
  const glm::quat target = TargetRotation();
  const float fraction = Fraction();
  Transform& t = GetTransform();
  // Normalised linear blend, taking the short way round.
  glm::quat from = t.localRotation;
  if (glm::dot(from, target) < 0.0f) {
    from = -from;
  }
  t.localRotation = glm::normalize(from * (1.0f - fraction) + target * fraction);
  const glm::vec3 eye = lookBack && lookBackEye ? *lookBackEye : restEye_;
  t.localPosition += (eye - t.localPosition) * fraction;
}

} // namespace citybus
