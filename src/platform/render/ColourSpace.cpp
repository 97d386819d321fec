/*
 * Converts single channels with the piecewise sRGB curve, and colours by converting each channel
 * on its own. Input at or below zero gives 0.
 */
#include "platform/render/ColourSpace.h"

#include <cmath>

namespace citybus {

namespace {

// Where the curve's straight foot meets its power part, on either side.
constexpr float kSrgbKnee = 0.04045f;
// The same point as kSrgbKnee seen from the linear side: 0.04045 / 12.92 is about 0.0031308.
constexpr float kLinearKnee = 0.0031308f;

} // namespace

float ColourSpace::Linear(float srgb) {
  if (srgb <= kSrgbKnee) {
    return srgb <= 0.0f ? 0.0f : srgb / 12.92f;
  }
  // For example, 0.5 on screen is about 0.214 in linear light.
  return std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

glm::vec3 ColourSpace::Linear(glm::vec3 srgb) {
  return {Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
}

glm::vec4 ColourSpace::Linear(glm::vec4 srgb) {
  return {Linear(glm::vec3(srgb)), srgb.a};
}

float ColourSpace::Srgb(float linear) {
  if (linear <= kLinearKnee) {
    return linear <= 0.0f ? 0.0f : linear * 12.92f;
  }
  return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 ColourSpace::Srgb(glm::vec3 linear) {
  return {Srgb(linear.r), Srgb(linear.g), Srgb(linear.b)};
}

} // namespace citybus
