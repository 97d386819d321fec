#pragma once

#include "platform/render/Texture.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace citybus {

// The looks' textures made in code; the same seed gives the same pixels on every run.
class LookTextures {
public:
  // The night sky for the inside of a SkyDome (u round from +z towards +x, v from straight
  // down to the zenith): the gradient, stars that thin out towards the horizon, and the
  // moon with its halo where `toMoon` points.
  static std::shared_ptr<Texture> NightSky(glm::vec3 horizon, glm::vec3 zenith, glm::vec3 toMoon,
                                           std::uint64_t seed, int width = 1024, int height = 512);
  // Dark asphalt after rain: puddles darker and smoother than the rest.
  static std::shared_ptr<Texture> WetAsphalt(int size, std::uint64_t seed);
  // Asphalt under trodden snow: grey slush with white drifts.
  static std::shared_ptr<Texture> Slush(int size, std::uint64_t seed);

  // The direction from the centre of a unit dome to its texture point (u, v).
  static glm::vec3 DomeDirection(float u, float v);
};

} // namespace citybus
