#pragma once

#include <cmath>
#include <cstdint>

namespace citybus {

// A small, well-mixed counter-based hash: the same input always gives the same number, so
// generated looks depend only on their seed.
inline std::uint64_t HashMix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// A number in [0, 1) for a lattice point (x, y) under a seed: a texel's noise depends only on
// the seed and where it is.
inline float Hash01(std::uint64_t seed, int x, int y) {
  const std::uint64_t key =
      HashMix(seed ^ HashMix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                             static_cast<std::uint32_t>(y)));
  return static_cast<float>(key >> 40) / static_cast<float>(1 << 24);
}

// Smooth noise in [0, 1) over a lattice of `period` cells that wraps around, so a texture made
// from it tiles.
inline float LatticeNoise(std::uint64_t seed, float x, float y, int period) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0;
  const float fy = y - y0;
  auto at = [&](int i, int j) {
    return Hash01(seed, ((i % period) + period) % period, ((j % period) + period) % period);
  };
  const float sx = fx * fx * (3.0f - 2.0f * fx);
  const float sy = fy * fy * (3.0f - 2.0f * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

} // namespace citybus
