#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace citybus {

// What a static surface of the worlds is made of. The weather looks pick their materials by
// these names, so every static batch says which one it is.
enum class SurfaceKind {
  Road,
  LaneMarking,
  Pavement,
  Kerb,
  Facade,
  Window,
  Shopfront,
  Roof,
  Grass,
  TreeTrunk,
  TreeLeaves,
  LampPost,
  LampHead,
  Barrier,
  Tunnel,
  Shelter,
  Sign,
  Verge,
  Hill,
};

inline constexpr std::array<std::string_view, 19> kSurfaceKindNames = {
    "road",   "lane_marking", "pavement",   "kerb",        "facade",    "window",    "shopfront",
    "roof",   "grass",        "tree_trunk", "tree_leaves", "lamp_post", "lamp_head", "barrier",
    "tunnel", "shelter",      "sign",       "verge",       "hill"};

constexpr std::string_view SurfaceKindName(SurfaceKind kind) {
  return kSurfaceKindNames[static_cast<std::size_t>(kind)];
}

constexpr std::optional<SurfaceKind> SurfaceKindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kSurfaceKindNames.size(); ++i) {
    if (kSurfaceKindNames[i] == name) {
      return static_cast<SurfaceKind>(i);
    }
  }
  return std::nullopt;
}

} // namespace citybus
