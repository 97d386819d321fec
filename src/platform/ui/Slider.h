#pragma once

#include "platform/core/Component.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace citybus {

// A bar with a value between its bounds, such as a loading or volume bar. It is drawn over its
// rectangle as a background with a fill growing from the left.
class Slider : public Component {
public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  glm::vec4 backgroundColour{0.12f, 0.14f, 0.18f, 0.85f};
  glm::vec4 fillColour{0.25f, 0.72f, 1.0f, 1.0f};

  float Value() const { return value_; }
  // Kept within the bounds; a non-finite value is ignored.
  void SetValue(float value) {
    if (std::isfinite(value)) {
      value_ = std::clamp(value, minValue, maxValue);
    }
  }
  // How full the bar is, 0 to 1.
  float Fraction() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
  }

private:
  float value_ = 0.0f;
};

} // namespace citybus
