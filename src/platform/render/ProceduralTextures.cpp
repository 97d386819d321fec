/*
 * Paints facades, window lights, roads, snow and paving pixel by pixel into a Bitmap and wraps the
 * result in a Texture. Size limits are checked before any image is made. Broad variation comes
 * from TiledNoise and single-pixel or per-window choices from Hash01, both driven by the caller's
 * seed; mixing a different constant into the seed for each purpose keeps one pattern from
 * following another. WindowGrid and WindowLights share WindowRect, so lit areas fall exactly on
 * the panes.
 */
#include "platform/render/ProceduralTextures.h"

#include "platform/core/HashNoise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace citybus {

namespace {

// Octaves of lattice noise over a texture of `size` pixels, starting at `cells` per side.
float TiledNoise(std::uint64_t seed, int x, int y, int size, int cells) {
  float sum = 0.0f;
  float weight = 0.5f;
  float total = 0.0f;
  for (int octave = 0; octave < 4; ++octave) {
    // Each octave doubles the lattice cells across the texture and halves the weight: starting
    // from 8 cells they are 8, 16, 32 and 64, weighted 0.5, 0.25, 0.125 and 0.0625.
    const int period = cells << octave;
    const float scale = static_cast<float>(period) / size;
    sum += weight * LatticeNoise(seed + octave, x * scale, y * scale, period);
    total += weight;
    weight *= 0.5f;
  }
  // The weights add up to 0.9375, so dividing by their total makes this a true weighted mean.
  return sum / total;
}

// Clamps before converting, because a float outside the range of a byte has no defined result
// there. Fractions are cut off and alpha is left as it was.
glm::u8vec4 Shade(glm::u8vec4 colour, float factor) {
  const glm::vec3 scaled = glm::clamp(glm::vec3(colour) * factor, 0.0f, 255.0f);
  return {static_cast<std::uint8_t>(scaled.r), static_cast<std::uint8_t>(scaled.g),
          static_cast<std::uint8_t>(scaled.b), colour.a};
}

void RequireSize(int size) {
  if (size < 8 || size > 4096) {
    throw std::invalid_argument("a procedural texture is 8 to 4096 pixels a side");
  }
}

// The 16 pixels leave room for the frame. A 256-pixel facade can have at most 16 windows each way.
void RequireFacade(const FacadeStyle& style) {
  RequireSize(style.size);
  if (style.columns < 1 || style.floors < 1 || style.columns * 16 > style.size ||
      style.floors * 16 > style.size) {
    throw std::invalid_argument(
        "a facade needs 1 or more windows each way, 16 pixels or more each");
  }
}

// The noise the asphalt and the road share.
Bitmap AsphaltImage(int width, int height, std::uint64_t seed) {
  Bitmap image(width, height);
  const glm::u8vec4 base(72, 72, 76, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Both axes are scaled by the longer side, so the grain is not stretched on a long road
      // texture.
      const float grain = TiledNoise(seed, x, y, std::max(width, height), 8);
      const float speck = Hash01(seed ^ 0x5eedull, x, y);
      // A grain of 0.5 gives a factor of 1 and leaves the base at 72; a bright speck there raises
      // the factor to 1.35 and the red to 97.
      float factor = 0.8f + 0.4f * grain;
      if (speck > 0.97f) {
        factor += 0.35f;
      } else if (speck < 0.03f) {
        factor -= 0.25f;
      }
      image.Set(x, y, Shade(base, factor));
    }
  }
  return image;
}

} // namespace

// Returns left, top, right and bottom in pixels, the last two exclusive. For 4 by 4 windows on 256
// pixels a cell is 64 wide, and the first pane covers 12 to 51 across and 12 to 47 down. Cell
// sizes round down, so pixels left over at the right and bottom stay wall.
glm::ivec4 ProceduralTextures::WindowRect(const FacadeStyle& style, int column, int floor) {
  const int cellWidth = style.size / style.columns;
  const int cellHeight = style.size / style.floors;
  const int x0 = column * cellWidth + cellWidth / 5;
  const int x1 = (column + 1) * cellWidth - cellWidth / 5;
  const int y0 = floor * cellHeight + cellHeight / 5;
  const int y1 = (floor + 1) * cellHeight - cellHeight / 4;
  return {x0, y0, x1, y1};
}

std::shared_ptr<Texture> ProceduralTextures::WindowGrid(const FacadeStyle& style,
                                                        std::uint64_t seed) {
  RequireFacade(style);
  Bitmap image(style.size, style.size);
  for (int y = 0; y < style.size; ++y) {
    for (int x = 0; x < style.size; ++x) {
      image.Set(x, y, Shade(style.wall, 0.92f + 0.16f * TiledNoise(seed, x, y, style.size, 4)));
    }
  }
  for (int floor = 0; floor < style.floors; ++floor) {
    for (int column = 0; column < style.columns; ++column) {
      const glm::ivec4 r = WindowRect(style, column, floor);
      // Each pane catches the light a little differently; some have their blinds down.
      const float tint = 0.85f + 0.3f * Hash01(seed ^ 0xF00Dull, column, floor);
      const bool blind = Hash01(seed ^ 0xB11Dull, column, floor) > 0.8f;
      // The two extra pixels on each side are the frame. Even in the smallest cell of 16 the pane
      // starts at 3 and ends before 13, so the frame stays inside its own cell and the image.
      for (int y = r.y - 2; y < r.w + 2; ++y) {
        for (int x = r.x - 2; x < r.z + 2; ++x) {
          const bool pane = x >= r.x && x < r.z && y >= r.y && y < r.w;
          // Rows count downwards, so this is the upper half of the pane.
          const bool blindPart = blind && y < r.y + (r.w - r.y) / 2;
          image.Set(x, y,
                    !pane       ? style.frame
                    : blindPart ? Shade(style.frame, 0.8f)
                                : Shade(style.glass, tint));
        }
      }
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> ProceduralTextures::WindowLights(const FacadeStyle& style,
                                                          float litFraction, std::uint64_t seed) {
  RequireFacade(style);
  // Black where nothing is lit, so that as an emissive map it cancels the glow there.
  Bitmap image(style.size, style.size, glm::u8vec4(0, 0, 0, 255));
  for (int floor = 0; floor < style.floors; ++floor) {
    for (int column = 0; column < style.columns; ++column) {
      // The hash does not depend on litFraction, so raising the fraction with the same seed keeps
      // the windows already lit and only adds more.
      if (Hash01(seed ^ 0x1167ull, column, floor) >= litFraction) {
        continue;
      }
      const float warmth = Hash01(seed ^ 0x3A3Aull, column, floor);
      // Red stays full while green and blue rise together, from (255, 200, 130) at 0 to (255, 220,
      // 170) at 0.5; higher values are whiter.
      const glm::u8vec4 lamp(255, static_cast<std::uint8_t>(200 + 40 * warmth),
                             static_cast<std::uint8_t>(130 + 80 * warmth), 255);
      const glm::ivec4 r = WindowRect(style, column, floor);
      for (int y = r.y; y < r.w; ++y) {
        for (int x = r.x; x < r.z; ++x) {
          image.Set(x, y, lamp);
        }
      }
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> ProceduralTextures::RoadMarkings(const RoadStyle& style,
                                                          std::uint64_t seed) {
  RequireSize(style.width);
  RequireSize(style.length);
  Bitmap image = AsphaltImage(style.width, style.length, seed);
  const float half = style.lineWidth * 0.5f;
  for (int y = 0; y < style.length; ++y) {
    // v runs up the texture, and image rows run down it.
    const float v = (style.length - 1 - y + 0.5f) / style.length;
    for (int x = 0; x < style.width; ++x) {
      // Taken at the pixel's centre, so the two edge lines come out symmetrical. Line width and
      // inset are fractions of the road's width: a lineWidth of 0.04 on 256 pixels paints the
      // centre line from x = 123 to 132.
      const float u = (x + 0.5f) / style.width;
      const bool edge =
          std::abs(u - style.edgeInset) <= half || std::abs(u - (1.0f - style.edgeInset)) <= half;
      // The dash fills the first part of v and the rest is the gap, so one texture repeat holds
      // one dash. With dash at 0.5 and 512 rows, rows 256 to 511 are painted.
      const bool centre = std::abs(u - 0.5f) <= half && v < style.dash;
      if (edge || centre) {
        // Paint is never quite even.
        const float wear = Hash01(seed ^ 0x9A17ull, x, y);
        image.Set(x, y, Shade(style.paint, 0.9f + 0.1f * wear));
      }
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> ProceduralTextures::Asphalt(int size, std::uint64_t seed) {
  RequireSize(size);
  return std::make_shared<Texture>(AsphaltImage(size, size, seed));
}

std::shared_ptr<Texture> ProceduralTextures::Snow(int size, std::uint64_t seed) {
  RequireSize(size);
  Bitmap image(size, size);
  const glm::u8vec4 base(236, 240, 248, 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float drift = TiledNoise(seed, x, y, size, 4);
      glm::u8vec4 colour = Shade(base, 0.88f + 0.12f * drift);
      // Hollows in the drifts look faintly blue.
      colour.r = static_cast<std::uint8_t>(colour.r * (0.96f + 0.04f * drift));
      // Comes last so that a sparkle is pure white whatever the drift beneath it.
      if (Hash01(seed ^ 0x5A0Bull, x, y) > 0.995f) {
        colour = glm::u8vec4(255, 255, 255, 255);
      }
      image.Set(x, y, colour);
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> ProceduralTextures::Paving(int size, std::uint64_t seed) {
  RequireSize(size);
  constexpr int kSlabs = 4;
  const int slab = size / kSlabs;
  // Half a joint on each side of a slab, so the joints meet across the texture's edges too.
  const int halfJoint = std::max(1, size / 128);
  const glm::u8vec4 stone(156, 153, 146, 255);
  const glm::u8vec4 gap(96, 94, 90, 255);
  Bitmap image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const auto joint = [&](int v) {
        // With 256 pixels a slab is 64 wide and halfJoint is 2, so a joint covers 62 to 65, and
        // the outer one is split between 0 to 1 and 254 to 255.
        return v % slab < halfJoint || v % slab >= slab - halfJoint;
      };
      const bool inJoint = joint(x) || joint(y);
      // Each slab a little lighter or darker than the next, all of them grainy.
      const float slabShade = 0.92f + 0.14f * Hash01(seed ^ 0x51ABull, x / slab, y / slab);
      const float grain = 0.9f + 0.2f * TiledNoise(seed, x, y, size, 8);
      image.Set(x, y, inJoint ? Shade(gap, grain) : Shade(stone, slabShade * grain));
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

} // namespace citybus
