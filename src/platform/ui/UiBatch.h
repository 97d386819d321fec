#pragma once

#include "platform/ui/UiRect.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// The interface's triangles for one frame, in drawing order, ready for the GPU.
class UiBatch {
public:
  enum class Kind { Solid = 0, Sprite = 1, Text = 2 };
  enum class Fill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

  struct Vertex {
    glm::vec2 position; // screen pixels
    glm::vec2 uv;
    glm::vec4 colour;
    glm::vec2 local; // 0..1 across the whole widget, for the fill
    glm::vec3 mode;  // kind, fill, fill amount
  };

  // What a quad is part of: its widget's rectangle, the turn it is drawn with and its fill.
  struct Widget {
    UiRect rect;
    glm::mat3 transform{1.0f};
    Fill fill = Fill::None;
    float fillAmount = 1.0f;
  };

  void Clear() { vertices_.clear(); }
  // One rectangle (within the widget's rectangle) with its texture corners.
  void AddQuad(const Widget& widget, const UiRect& quad, glm::vec2 uvMin, glm::vec2 uvMax,
               glm::vec4 colour, Kind kind);

  const std::vector<Vertex>& Vertices() const { return vertices_; }

private:
  std::vector<Vertex> vertices_;
};

} // namespace citybus
