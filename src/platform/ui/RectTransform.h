#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

#include <glm/glm.hpp>

namespace citybus {

// Where a widget sits within its parent's rectangle. The anchors are fractions of the parent
// rectangle; sizeDelta is how much bigger than the anchored area the widget is and
// anchoredPosition moves its pivot off the anchored point, both in reference pixels (scaled
// with the canvas). With both anchors at one point sizeDelta is simply the widget's size.
// A widget object without one fills its parent's rectangle.
class RectTransform : public Component {
public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 sizeDelta{100.0f};
  glm::vec2 anchoredPosition{0.0f};
  // Degrees clockwise about the pivot. It turns how the widget and its children are drawn;
  // touches are still tested against the upright rectangle.
  float rotation = 0.0f;

  // Anchors and pivot at one point of the parent (e.g. {1, 1} for the top-right corner) with a
  // fixed size: the widget keeps its corner whatever the screen's shape.
  void SetCorner(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
  // Fills the parent rectangle less `inset` reference pixels on every side.
  void Stretch(float inset = 0.0f);

  // The rectangle within `parent`, with `scale` screen pixels per reference pixel.
  UiRect PlaceIn(const UiRect& parent, glm::vec2 scale) const;
  // The pivot's point in a rectangle this widget was placed at.
  glm::vec2 PivotPoint(const UiRect& placed) const { return placed.min + placed.Size() * pivot; }
};

} // namespace citybus
