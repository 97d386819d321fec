#pragma once

#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "world/SurfaceKind.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace citybus {

// The worlds' static materials by name, each of one surface kind. Made once per world build
// from a seed, so a world's textures are the same on every run.
class WorldPalette {
public:
  explicit WorldPalette(std::uint32_t seed);

  struct Entry {
    SurfaceKind kind = SurfaceKind::Road;
    std::shared_ptr<Material> material;
    // Colours of a palette material share one texture: a piece in this colour has all its uvs
    // on this swatch.
    std::optional<glm::vec2> swatch;
  };

  const Entry& Get(const std::string& name) const;
  std::shared_ptr<citybus::Material> MaterialOf(const std::string& name) const {
    return Get(name).material;
  }
  const std::map<std::string, Entry>& All() const { return entries_; }

  // Façade styles: "facade0".."facade5"; their window tiles in metres (across, up).
  static constexpr int kFacades = 6;
  static glm::vec2 FacadeTile(int style);
  // A façade style's window grid and the seed its lit windows were drawn with.
  static FacadeStyle FacadeStyleOf(int style);
  static std::uint64_t FacadeLightsSeed(std::uint32_t seed, int style) {
    return static_cast<std::uint64_t>(seed) * 37 + static_cast<unsigned>(style);
  }

private:
  void Add(const std::string& name, SurfaceKind kind, glm::vec3 colour);
  // One material for several colours of a kind, each name a swatch of its texture.
  void AddPalette(const std::string& name, SurfaceKind kind,
                  const std::vector<std::pair<std::string, glm::u8vec4>>& colours);
  void Alias(const std::string& name, const std::string& existing);
  std::map<std::string, Entry> entries_;
};

} // namespace citybus
