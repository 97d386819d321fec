#include "presentation/HoodCam.h"

#include "bus/SimpleCarController.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace citybus {

void HoodCam::Start() {
  InitialRotation = GetTransform().LocalEulerAngles().y;
}

void HoodCam::Update() {
  const SimpleCarController* bus = car != nullptr ? car : SimpleCarController::Instance;
  if (bus == nullptr) {
    return;
  }
  const float s = bus->m_horizontalInput;
  rotation = s < 0.0f ? s * std::abs(YMinLimit) : s * std::abs(YMaxLimit);
  Transform& t = GetTransform();
  const glm::vec3 euler = t.LocalEulerAngles();
  const glm::quat target = Transform::FromEuler({euler.x, InitialRotation + rotation, euler.z});
  const float fraction =
      std::clamp(GameClock().DeltaTime() * static_cast<float>(lerpSpeed), 0.0f, 1.0f);
  // Normalised linear blend, taking the short way round.
  glm::quat from = t.localRotation;
  if (glm::dot(from, target) < 0.0f) {
    from = -from;
  }
  t.localRotation = glm::normalize(from * (1.0f - fraction) + target * fraction);
}

} // namespace citybus
