#pragma once

#include <glm/glm.hpp>

namespace citybus {

// Colours are chosen as they look on screen (sRGB); light adds and multiplies in linear
// light. These turn one into the other, the same curve the GPU uses for sRGB textures, and
// keep going past 1 (a tint that brightens, a lamp brighter than white).
class ColourSpace {
public:
  static float Linear(float srgb);
  static glm::vec3 Linear(glm::vec3 srgb);
  // The alpha is a coverage, not a colour: it stays as it is.
  static glm::vec4 Linear(glm::vec4 srgb);
  static float Srgb(float linear);
  static glm::vec3 Srgb(glm::vec3 linear);
};

} // namespace citybus
