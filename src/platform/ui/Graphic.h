#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace citybus {

// Anything drawn on the canvas with a colour: labels and images. Fades and animations change
// the alpha of `colour`.
class Graphic : public Component {
public:
  glm::vec4 colour{1.0f};
  // Whether a touch on it is caught (and stops at it).
  bool raycastTarget = true;

  float Opacity() const { return colour.a; }
  void SetOpacity(float alpha) { colour.a = alpha; }
};

} // namespace citybus
