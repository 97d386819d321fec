/*
 * Computes the canvas scale, and registers the canvas with the engine's UiSystem while it is in
 * the world.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace citybus {

Canvas::~Canvas() {
  if (system_ != nullptr) {
    system_->RemoveCanvas(*this);
  }
}

float Canvas::ScaleFor(glm::ivec2 screen) const {
  // At least one pixel, so log2 below never sees zero.
  const float width = std::max(1.0f, static_cast<float>(screen.x)) / kReferenceSize.x;
  const float height = std::max(1.0f, static_cast<float>(screen.y)) / kReferenceSize.y;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms gives a weighted geometric mean: ratios 0.5 and 1 at match 0.5 give about
  // 0.71.
  return std::exp2(std::log2(width) * (1.0f - match) + std::log2(height) * match);
}

void Canvas::OnEnterWorld() {
  if (UiSystem* ui = GetEngine().Services().ui) {
    ui->AddCanvas(*this);
  }
}

void Canvas::OnLeaveWorld() {
  if (system_ != nullptr) {
    system_->RemoveCanvas(*this);
  }
}

} // namespace citybus
