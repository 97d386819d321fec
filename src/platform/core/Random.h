#pragma once

#include <cstdint>
#include <random>

namespace citybus {

// The one source of randomness in the simulation, seeded from the command line, so two runs with
// the same seed and inputs end in the same state.
class Random {
public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);

  // A number in [minInclusive, maxInclusive]; the bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);

  // A number in [0, 1].
  float Value();

private:
  std::mt19937_64 engine_;
};

} // namespace citybus
