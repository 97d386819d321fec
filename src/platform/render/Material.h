#pragma once

#include "platform/render/Texture.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace citybus {

// How a surface looks: its colour (times its texture, if any), a little shine, and a glow that
// neither shadow nor fog darkens (lamps, lit windows, signal lights).
class Material {
public:
  Material() = default;
  explicit Material(glm::vec4 colour) : baseColour(colour) {}

  std::string name;
  glm::vec4 baseColour{1.0f};
  std::shared_ptr<Texture> texture;
  // uv * scale + offset: how often the texture repeats across the mesh.
  glm::vec2 textureScale{1.0f};
  glm::vec2 textureOffset{0.0f};
  glm::vec3 emissive{0.0f};
  // When set, its colour multiplies the glow (a lit-window mask, say).
  std::shared_ptr<Texture> emissiveMap;
  // Blinn-Phong highlight strength and sharpness.
  float specular = 0.15f;
  float shininess = 24.0f;
  // How big one piece of this material looks from afar, in metres (a post, a sign, a tree's
  // crown): where the world's merged geometry of it lies so far off that such a piece would cover
  // fewer pixels than the quality level draws, that stretch of it is left out. 0: always drawn.
  float pieceSize = 0.0f;
};

} // namespace citybus
