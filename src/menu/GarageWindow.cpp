/*
 * Each frame, passes the framing the first showing space as screen fractions, or the whole screen.
 */
#include "menu/GarageWindow.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "presentation/OrbitFraming.h"

#include <optional>

namespace citybus {

glm::vec4 GarageWindow::Fraction(const UiRect& rect, glm::ivec2 screen) {
  // At least one pixel each way, so a zero-sized screen does not divide by zero.
  const glm::vec2 size = glm::max(glm::vec2(screen), glm::vec2(1.0f));
  const glm::vec2 low = glm::clamp(rect.min / size, 0.0f, 1.0f);
  const glm::vec2 high = glm::clamp(rect.max / size, 0.0f, 1.0f);
  return {low, high};
}

void GarageWindow::LateUpdate() {
  const UiSystem* ui = GetEngine().Services().ui;
  if (framing == nullptr || ui == nullptr) {
    return;
  }
  for (const SceneObject* space : spaces) {
    if (space == nullptr) {
      continue;
    }
    // No rectangle means this space is not showing, so the next one is tried.
    if (const std::optional<UiRect> rect = ui->ScreenRect(*space)) {
      framing->window = Fraction(*rect, ui->ScreenSize());
      return;
    }
  }
  framing->window = {0.0f, 0.0f, 1.0f, 1.0f};
}

} // namespace citybus
