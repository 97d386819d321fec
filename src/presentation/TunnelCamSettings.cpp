#include "presentation/TunnelCamSettings.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace citybus {

void TunnelCamSettings::Start() {
  isEnter = false;
  Y = 0.0f;
}

void TunnelCamSettings::Update() {
  const float t = std::clamp(GameClock().DeltaTime() * static_cast<float>(MoveSpeed), 0.0f, 1.0f);
  glm::vec3& p = GetTransform().localPosition;
  p.y += (Y - p.y) * t;
}

void TunnelCamSettings::OnTriggerEnter(Collider& other) {
  if (other.Object().Tag() != kTunnelTag) {
    return;
  }
  const bool wasInside = isEnter;
  isEnter = !isEnter;
  Y = wasInside ? 0.0f : YMin;
}

} // namespace citybus
