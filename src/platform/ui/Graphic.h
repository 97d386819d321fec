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
  // Multiplies `colour` when drawn; a button that uses this graphic sets it to show its state.
  glm::vec4 tint{1.0f};

  float Opacity() const { return colour.a; }
  void SetOpacity(float alpha) { colour.a = alpha; }
  glm::vec4 DrawnColour() const { return colour * tint; }
};

} // namespace citybus
