#pragma once

#include "platform/render/Texture.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace citybus {

// The look of a building front: a grid of windows, `columns` across and `floors` up per
// texture repeat.
struct FacadeStyle {
  int columns = 4;
  int floors = 4;
  int size = 256;
  glm::u8vec4 wall{178, 160, 140, 255};
  glm::u8vec4 glass{60, 78, 96, 255};
  glm::u8vec4 frame{230, 230, 225, 255};
};

// A road's paint across its width (u) and along one repeat of its length (v).
struct RoadStyle {
  int width = 256;
  int length = 256;
  glm::u8vec4 paint{235, 235, 225, 255};
  // Fractions of the width: each edge line's distance from the side and every line's width.
  float edgeInset = 0.06f;
  float lineWidth = 0.025f;
  // Fraction of the repeat length that the centre dash covers, starting at v = 0.
  float dash = 0.5f;
};

// Textures drawn at start from a seed: the same seed gives the same pixels on every run.
// All of them tile (the right edge runs on into the left, the top into the bottom).
class ProceduralTextures {
public:
  static std::shared_ptr<Texture> WindowGrid(const FacadeStyle& style, std::uint64_t seed);
  // The same grid as an emission mask: lit windows warm white, everything else black. Use as a
  // material's emissive map so some windows glow at night.
  static std::shared_ptr<Texture> WindowLights(const FacadeStyle& style, float litFraction,
                                               std::uint64_t seed);
  static std::shared_ptr<Texture> RoadMarkings(const RoadStyle& style, std::uint64_t seed);
  static std::shared_ptr<Texture> Asphalt(int size, std::uint64_t seed);
  static std::shared_ptr<Texture> Snow(int size, std::uint64_t seed);
  // Pale square slabs, four to a side, with darker joints between them.
  static std::shared_ptr<Texture> Paving(int size, std::uint64_t seed);

  // Where window (column, floor) sits in a facade texture: x0, y0 (from the top), x1, y1 in
  // pixels, end exclusive.
  static glm::ivec4 WindowRect(const FacadeStyle& style, int column, int floor);
};

} // namespace citybus
