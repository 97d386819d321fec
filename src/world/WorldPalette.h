#pragma once

#include "platform/render/Material.h"
#include "world/SurfaceKind.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace citybus {

// The worlds' static materials by name, each of one surface kind. Made once per world build
// from a seed, so a world's textures are the same on every run.
class WorldPalette {
public:
  explicit WorldPalette(std::uint32_t seed);

  struct Entry {
    SurfaceKind kind = SurfaceKind::Road;
    std::shared_ptr<Material> material;
  };

  const Entry& Get(const std::string& name) const;
  std::shared_ptr<citybus::Material> MaterialOf(const std::string& name) const {
    return Get(name).material;
  }
  const std::map<std::string, Entry>& All() const { return entries_; }

  // Façade styles: "facade0".."facade5"; their window tiles in metres (across, up).
  static constexpr int kFacades = 6;
  static glm::vec2 FacadeTile(int style);

private:
  void Add(const std::string& name, SurfaceKind kind, glm::vec3 colour);
  std::map<std::string, Entry> entries_;
};

} // namespace citybus
