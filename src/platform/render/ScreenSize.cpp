/*
 * Estimates on-screen size by perspective projection, reducing a box to its bounding sphere first.
 */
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
  return PixelsAcrossAt(2.0f * radius, glm::distance(eye, bounds.Centre()) - radius, fieldOfView,
                        heightPixels);
}

float PixelsAcrossAt(float size, float distance, float fieldOfView, int heightPixels) {
  if (distance <= 0.0f) {
    return std::numeric_limits<float>::max();
  }
  const float halfAngle = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
  // The picture is 2 * distance * tan(halfAngle) high at that distance: size 2 at distance 10 with
  // 90 degrees over 1000 pixels gives 100.
  return 0.5f * size / (distance * std::tan(halfAngle)) * static_cast<float>(heightPixels);
}

} // namespace citybus
