#pragma once

#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "presentation/LookData.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace citybus {

// The window grid a facade material's texture was drawn with, so its lit windows line up.
struct WindowGrid {
  FacadeStyle style;
  std::uint64_t seed = 1;
};

// Makes each look's version of the world's materials, once per material, look and lighting,
// so renderers that shared a material still share (and batch) its look.
class LookMaterials {
public:
  explicit LookMaterials(const LookData& data) : data_(data) {}

  // `base` as a surface of `kind` looks in look 0 (day), 1 (night) or 2 (snow). A lightmapped
  // surface's colour is raised by the look's light range, as its lightmap stores light divided
  // by that. A day look that changes nothing gives `base` itself.
  std::shared_ptr<Material> For(const std::shared_ptr<Material>& base, const std::string& kind,
                                int look, bool lightmapped, const WindowGrid* windows = nullptr);

private:
  std::shared_ptr<Texture> Named(const std::string& name);
  std::shared_ptr<Material> Make(const Material& base, const SurfaceLook& surface,
                                 const WeatherLookData& look, bool lightmapped,
                                 const WindowGrid* windows);

  const LookData& data_;
  std::map<std::tuple<const Material*, int, bool>, std::shared_ptr<Material>> made_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

} // namespace citybus
