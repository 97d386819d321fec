/*
 * Computes textures pixel by pixel from seeded noise and hashes, keeping no state between calls.
 * NightSky asks DomeDirection where each pixel lies on the dome, then layers gradient, stars and
 * moon by that direction. WetAsphalt and Slush start from dry asphalt and blend a second colour in
 * where Blobs is high.
 */
#include "presentation/LookTextures.h"

#include "platform/core/HashNoise.h"
#include "platform/render/ProceduralTextures.h"
#include "presentation/SkyDome.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {

namespace {

// Irregular, tiling patches, 0..1: a few octaves of value noise.
float Blobs(std::uint64_t seed, int x, int y, int size) {
  float sum = 0.0f;
  float weight = 0.5f;
  float total = 0.0f;
  for (int octave = 0; octave < 4; ++octave) {
    // Periods are 3, 6, 12 and 24 cells across the texture. A whole number of cells per side is
    // what lets the patches tile.
    const int period = 3 << octave;
    const float scale = static_cast<float>(period) / size;
    sum += weight * LatticeNoise(seed + octave, x * scale, y * scale, period);
    total += weight;
    weight *= 0.5f;
  }
  // The weights add up to 0.9375, so dividing by them restores the full 0..1 range.
  return sum / total;
}

glm::u8vec4 Rgb(glm::vec3 colour) {
  // The casts below truncate, so adding 0.5 rounds to nearest; full white becomes 255.5 and still
  // fits as 255.
  const glm::vec3 c = glm::clamp(colour, 0.0f, 1.0f) * 255.0f + 0.5f;
  return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
          static_cast<std::uint8_t>(c.b), 255};
}

glm::vec3 ToVec(glm::u8vec4 c) {
  return glm::vec3(c.r, c.g, c.b) / 255.0f;
}

} // namespace

glm::vec3 LookTextures::DomeDirection(float u, float v) {
  // v = 0 is the dome's lower rim, kBelowHorizonDegrees under the horizon, and v = 1 the zenith. u
  // = 0 faces +z and u = 0.25 faces +x.
  const float lowest = -glm::radians(SkyDome::kBelowHorizonDegrees);
  const float elevation = lowest + (glm::half_pi<float>() - lowest) * v;
  const float azimuth = glm::two_pi<float>() * u;
  return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
          std::cos(elevation) * std::cos(azimuth)};
}

std::shared_ptr<Texture> LookTextures::NightSky(glm::vec3 horizon, glm::vec3 zenith,
                                                glm::vec3 toMoon, std::uint64_t seed, int width,
                                                int height) {
  Bitmap image(width, height);
  const glm::vec3 moon = glm::normalize(toMoon);
  constexpr float kMoonRadius = 0.035f;
  for (int y = 0; y < height; ++y) {
    // Rows run from the top down while v runs up, so row 0 of 512 gets v = 511.5 / 512. The half
    // samples pixel centres.
    const float v = (height - 1 - y + 0.5f) / height;
    for (int x = 0; x < width; ++x) {
      const glm::vec3 d = DomeDirection((x + 0.5f) / width, v);
      const float up = std::clamp(d.y, 0.0f, 1.0f);
      glm::vec3 colour = glm::mix(horizon, zenith, std::sqrt(up));
      // Stars: fewer in the haze near the horizon, a few bright ones.
      const float chance = Hash01(seed, x, y);
      // Full density, one pixel in a hundred, is reached where up is 1/3; at and below the horizon
      // it is 0 and no star passes the test.
      const float density = 0.01f * std::clamp(up * 3.0f, 0.0f, 1.0f);
      if (chance < density) {
        // A second hash is needed because `chance` is below 0.01 for every star and would make
        // them all about equally bright.
        const float brightness = 0.45f + 0.55f * Hash01(seed ^ 0x57A5ull, x, y);
        colour = glm::max(colour, glm::vec3(brightness, brightness, brightness * 0.95f));
      }
      // Rounding can push the dot product just past 1, where acos would give NaN.
      const float angle = std::acos(std::clamp(glm::dot(d, moon), -1.0f, 1.0f));
      if (angle < kMoonRadius) {
        // The moon's face with a few darker seas.
        const float sea = Hash01(seed ^ 0x300Eull, x / 6, y / 6) > 0.7f ? 0.85f : 1.0f;
        colour = glm::vec3(0.96f, 0.95f, 0.86f) * sea;
      } else {
        // The halo is 1 at the moon's rim and falls to about 0.37 a ninth of a radian further out.
        const float halo = std::exp(-(angle - kMoonRadius) * 9.0f);
        colour += glm::vec3(0.22f, 0.24f, 0.3f) * halo;
      }
      image.Set(x, y, Rgb(colour));
    }
  }
  return std::make_shared<Texture>(std::move(image), TextureWrap::Repeat);
}

std::shared_ptr<Texture> LookTextures::WetAsphalt(int size, std::uint64_t seed) {
  const std::shared_ptr<Texture> dry = ProceduralTextures::Asphalt(size, seed);
  Bitmap image = dry->Pixels();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Noise up to 0.55 stays wet stone, 0.6 gives 0.3 of a puddle, and from about 0.72 the
      // puddle is full.
      const float puddle = std::clamp((Blobs(seed, x, y, size) - 0.55f) * 6.0f, 0.0f, 1.0f);
      const glm::vec3 c = ToVec(image.At(x, y));
      // Wet stone is darker; standing water darker still and a little blue from the sky.
      const glm::vec3 wet = glm::mix(c * 0.85f, glm::vec3(0.12f, 0.13f, 0.16f), puddle * 0.8f);
      image.Set(x, y, Rgb(wet));
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> LookTextures::Slush(int size, std::uint64_t seed) {
  const std::shared_ptr<Texture> dry = ProceduralTextures::Asphalt(size, seed);
  Bitmap image = dry->Pixels();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The changed seed keeps drifts from following WetAsphalt's puddles. Drifts begin at noise
      // 0.4 and are full from about 0.73.
      const float drift = std::clamp((Blobs(seed ^ 0x51u, x, y, size) - 0.4f) * 3.0f, 0.0f, 1.0f);
      const float grain = Hash01(seed ^ 0x6Au, x, y);
      const glm::vec3 c = ToVec(image.At(x, y));
      const glm::vec3 snow = glm::vec3(0.86f, 0.88f, 0.92f) * (0.9f + 0.1f * grain);
      image.Set(x, y, Rgb(glm::mix(c * 1.15f + 0.08f, snow, drift * 0.85f)));
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

} // namespace citybus
