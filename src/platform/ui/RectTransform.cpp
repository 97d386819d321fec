/*
 * Sets up common anchor layouts and resolves anchors, pivot and offsets into a rectangle within
 * the parent's.
 */
#include "platform/ui/RectTransform.h"

namespace citybus {

void RectTransform::SetCorner(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = anchor;
  sizeDelta = size;
  anchoredPosition = offset;
}

void RectTransform::Stretch(float inset) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  // An inset of 10 gives -20, which the centred pivot splits evenly between opposite sides.
  sizeDelta = glm::vec2(-2.0f * inset);
  anchoredPosition = glm::vec2(0.0f);
}

UiRect RectTransform::PlaceIn(const UiRect& parent, glm::vec2 scale) const {
  const glm::vec2 parentSize = parent.Size();
  const glm::vec2 anchoredMin = parent.min + parentSize * anchorMin;
  const glm::vec2 anchoredMax = parent.min + parentSize * anchorMax;
  // A negative size (sizeDelta shrinking more than the anchored area) collapses to nothing.
  const glm::vec2 size = glm::max(anchoredMax - anchoredMin + sizeDelta * scale, glm::vec2(0.0f));
  // Across a parent from 0 to 1000, with anchors and pivot at 1, sizeDelta 200, offset -10 and
  // scale 0.5, the pivot lands at 995 and the widget spans 895 to 995.
  const glm::vec2 pivotAt =
      anchoredMin + (anchoredMax - anchoredMin) * pivot + anchoredPosition * scale;
  const glm::vec2 min = pivotAt - size * pivot;
  return UiRect{min, min + size};
}

} // namespace citybus
