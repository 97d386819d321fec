/*
 * Each LateUpdate projects the object's position through the main camera and writes it to this
 * element's RectTransform. With a needed part absent it returns early and the element stays where
 * it was last put.
 */
#include "presentation/WorldToScreenPoint.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace citybus {

void WorldToScreenPoint::LateUpdate() {
  auto* rect = Object().GetComponent<RectTransform>();
  const PlatformServices& services = GetEngine().Services();
  if (rect == nullptr || Player == nullptr || Player->IsDead() || canvas == nullptr ||
      services.render == nullptr || services.ui == nullptr) {
    return;
  }
  const Camera* camera = services.render->MainCamera();
  if (camera == nullptr) {
    return;
  }
  const glm::ivec2 screen = services.ui->ScreenSize();
  const glm::vec3 point = camera->WorldToScreenPoint(Player->GetTransform().Position(), screen);
  // The canvas is laid over the whole screen: its local point is the pixel over its scale.
  rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
  // A point level with the camera counts as behind: z = 0 has no usable projection.
  if (point.z <= 0.0f) {
    rect->anchoredPosition = glm::vec2(kOffScreen);
    return;
  }
  // On a canvas scaled by 2, pixel (960, 540) becomes local (480, 270).
  rect->anchoredPosition = glm::vec2(point) / canvas->ScaleFor(screen);
}

} // namespace citybus
