#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <string>

namespace citybus {

// A text label of the interface.
class Label : public Component {
public:
  enum class Alignment { Left, Centre, Right };

  std::string text;
  float fontSize = 36.0f; // pixels at the 1920 x 1080 reference canvas
  glm::vec4 colour{1.0f};
  Alignment alignment = Alignment::Centre;
};

} // namespace citybus
