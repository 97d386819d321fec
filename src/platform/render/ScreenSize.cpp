#include "platform/render/ScreenSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace citybus {

float ScreenPixelsAcross(const Bounds& bounds, const glm::vec3& eye, float fieldOfView,
                         int heightPixels) {
  if (bounds.Empty()) {
    return 0.0f;
  }
  const float radius = 0.5f * glm::length(bounds.max - bounds.min);
  const float nearest = glm::distance(eye, bounds.Centre()) - radius;
  if (nearest <= 0.0f) {
    return std::numeric_limits<float>::max();
  }
  const float halfAngle = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
  return radius / (nearest * std::tan(halfAngle)) * static_cast<float>(heightPixels);
}

} // namespace citybus
