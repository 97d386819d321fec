#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace citybus {

class UiSystem;

// The root of a tree of widgets, laid out over the whole screen. It is designed at 1920 x 1080
// and scaled to the screen by the geometric mean of the width and height ratios (a half-and-half
// match): at 16:9 that is exactly the height ratio, and at 4:3 widgets shrink a little less
// than the width alone would ask, so corner-anchored controls keep their corners and stay
// apart. Canvases with a higher sortOrder are drawn later, over the others, and so are touched
// first; equal orders keep the order the canvases first appeared in.
class Canvas : public Component {
public:
  static constexpr glm::vec2 kReferenceSize{1920.0f, 1080.0f};

  Canvas() = default;
  ~Canvas() override;

  int sortOrder = 0;
  // 0 scales by width only, 1 by height only; in between blends the two geometrically.
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per reference pixel on a screen of this size.
  float ScaleFor(glm::ivec2 screen) const;

  // The interface that draws this canvas, while it is in the world and one is set.
  UiSystem* System() const { return system_; }

protected:
  void OnEnterWorld() override;
  void OnLeaveWorld() override;

private:
  friend class UiSystem;
  UiSystem* system_ = nullptr;
  std::uint64_t serial_ = 0; // order of first appearance, set by the interface
};

} // namespace citybus
