/*
 * Turns a rectangle into two triangles, moving its corners by the widget's transform while the
 * fill coordinates come from the unturned corners, so a fill turns with its widget.
 */
#include "platform/ui/UiBatch.h"

namespace citybus {

void UiBatch::AddQuad(const Widget& widget, const UiRect& quad, glm::vec2 uvMin, glm::vec2 uvMax,
                      glm::vec4 colour, Kind kind) {
  const glm::vec2 size = widget.rect.Size();
  // A widget without width or height would otherwise cause a division by zero below.
  const glm::vec2 safeSize(size.x > 0.0f ? size.x : 1.0f, size.y > 0.0f ? size.y : 1.0f);
  const glm::vec3 mode(static_cast<float>(kind), static_cast<float>(widget.fill),
                       widget.fillAmount);
  auto vertex = [&](glm::vec2 corner, glm::vec2 uv) {
    const glm::vec3 p = widget.transform * glm::vec3(corner, 1.0f);
    return Vertex{glm::vec2(p), uv, colour, (corner - widget.rect.min) / safeSize, mode};
  };
  const Vertex a = vertex(quad.min, uvMin);
  const Vertex b = vertex(glm::vec2(quad.max.x, quad.min.y), glm::vec2(uvMax.x, uvMin.y));
  const Vertex c = vertex(quad.max, uvMax);
  const Vertex d = vertex(glm::vec2(quad.min.x, quad.max.y), glm::vec2(uvMin.x, uvMax.y));
  // Both triangles share the diagonal from a to c.
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

} // namespace citybus
