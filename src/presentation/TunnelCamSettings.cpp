/*
 * Eases the camera's local height a little each frame towards Y, the target that tunnel trigger
 * events switch.
 */
#include "presentation/TunnelCamSettings.h"

#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace citybus {

void TunnelCamSettings::SeparateLayers(Scene& scene, PhysicsWorld* physics) {
  for (SceneObject* volume : scene.FindAllWithTag(kTunnelTag)) {
    volume->SetLayer(kTunnelLayer);
  }
  if (physics == nullptr) {
    return;
  }
  // The probe layer's pair with itself is ignored too; only the pair with kTunnelLayer stays on.
  for (int layer = 0; layer < LayerMatrix::kLayers; ++layer) {
    physics->IgnoreLayerCollision(kProbeLayer, layer, layer != kTunnelLayer);
  }
}

void TunnelCamSettings::Start() {
  isEnter = false;
  Y = 0.0f;
}

void TunnelCamSettings::Update() {
  // At speed 1 and 0.02 s a frame, 2% of the gap closes; the clamp keeps a long frame from
  // overshooting Y.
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
