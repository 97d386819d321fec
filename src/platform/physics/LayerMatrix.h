#pragma once

#include <array>
#include <cstdint>

namespace citybus {

// Which of the 32 layers collide with which. Symmetric; every pair collides until told otherwise.
class LayerMatrix {
public:
  static constexpr int kLayers = 32;
  static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

  LayerMatrix() { rows_.fill(kAll); }

  static bool Valid(int layer) { return layer >= 0 && layer < kLayers; }
  static std::uint32_t Bit(int layer) { return std::uint32_t{1} << layer; }

  // False, and nothing changes, when a layer is outside 0..31.
  bool SetIgnored(int a, int b, bool ignore);
  bool Collides(int a, int b) const;
  // The layers that `layer` collides with, one bit each; 0 for an invalid layer.
  std::uint32_t Row(int layer) const { return Valid(layer) ? rows_[layer] : 0u; }

private:
  std::array<std::uint32_t, kLayers> rows_{};
};

} // namespace citybus
