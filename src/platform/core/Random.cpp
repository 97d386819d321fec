#include "platform/core/Random.h"

#include <utility>

namespace citybus {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  // Rejection sampling instead of std::uniform_int_distribution, whose output differs between
  // standard libraries: the same seed must give the same game everywhere.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
  const std::uint64_t limit = std::mt19937_64::max() - (std::mt19937_64::max() % span);
  std::uint64_t draw = engine_();
  while (draw >= limit) {
    draw = engine_();
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
  // 24 random bits map evenly onto floats in [0, 1].
  const std::uint64_t bits = engine_() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) {
    std::swap(minInclusive, maxInclusive);
  }
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace citybus
