#pragma once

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

} // namespace citybus
