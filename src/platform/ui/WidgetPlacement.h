#pragma once

#include "platform/ui/UiRect.h"

#include <glm/glm.hpp>

namespace citybus {

class SceneObject;

// Where one widget object ended up this frame.
struct WidgetPlacement {
  SceneObject* object = nullptr;
  UiRect rect;               // upright, as touches see it
  glm::vec2 scale{1.0f};     // screen pixels per reference pixel
  glm::mat3 transform{1.0f}; // turns of it and its parents, for drawing
};

} // namespace citybus
