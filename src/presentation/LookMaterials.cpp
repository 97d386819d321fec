/*
 * Turns a shared base material into the variant a look needs and hands the same variant to later
 * callers. For finds the surface's settings and gives back the base when nothing would differ;
 * otherwise Make copies the base and applies the settings to the copy. Named keeps one texture per
 * name for all variants.
 */
#include "presentation/LookMaterials.h"

#include "presentation/LookTextures.h"

namespace citybus {

namespace {

constexpr int kTextureSize = 128;
constexpr std::uint64_t kTextureSeed = 0x100C5ull;

// litFraction is not compared, as Make reads it only when windowLights is set.
bool ChangesNothing(const SurfaceLook& s) {
  return !s.colour && s.tint == glm::vec3(1.0f) && !s.texture && !s.textureScale && !s.specular &&
         !s.shininess && s.emissive == glm::vec3(0.0f) && !s.windowLights;
}

} // namespace

std::shared_ptr<Texture> LookMaterials::Named(const std::string& name) {
  // An unknown name leaves its new entry null, and that null is returned on later calls too, so
  // the material ends up with no texture.
  auto [entry, made] = textures_.try_emplace(name);
  if (made) {
    if (name == "asphalt") {
      entry->second = ProceduralTextures::Asphalt(kTextureSize, kTextureSeed);
    } else if (name == "wet_asphalt") {
      entry->second = LookTextures::WetAsphalt(kTextureSize, kTextureSeed);
    } else if (name == "snow") {
      entry->second = ProceduralTextures::Snow(kTextureSize, kTextureSeed);
    } else if (name == "slush") {
      entry->second = LookTextures::Slush(kTextureSize, kTextureSeed);
    }
  }
  return entry->second;
}

std::shared_ptr<Material> LookMaterials::Make(const Material& base, const SurfaceLook& surface,
                                              const WeatherLookData& look, bool lightmapped,
                                              const WindowGrid* windows) {
  auto material = std::make_shared<Material>(base);
  // A set colour replaces the base's, and the tint multiplies either one: 0.5 with a tint of 0.8
  // gives 0.4. Alpha stays the base's.
  glm::vec3 colour = surface.colour.value_or(glm::vec3(base.baseColour)) * surface.tint;
  material->baseColour = glm::vec4(colour, base.baseColour.a);
  if (lightmapped) {
    material->lightmapScale = look.bake.range;
  }
  if (surface.texture) {
    material->texture = *surface.texture == "none" ? nullptr : Named(*surface.texture);
  }
  if (surface.textureScale) {
    material->textureScale = *surface.textureScale;
  }
  material->specular = surface.specular.value_or(base.specular);
  material->shininess = surface.shininess.value_or(base.shininess);
  if (surface.windowLights) {
    // Without the grid the windows are not known: better no glow than a glowing wall.
    if (windows != nullptr) {
      material->emissive = surface.emissive;
      material->emissiveMap =
          ProceduralTextures::WindowLights(windows->style, surface.litFraction, windows->seed);
    }
  } else if (surface.emissive != glm::vec3(0.0f)) {
    material->emissive = surface.emissive;
    // The copy still holds the base's map, which would otherwise go on shaping the glow.
    material->emissiveMap = nullptr;
  }
  return material;
}

std::shared_ptr<Material> LookMaterials::For(const std::shared_ptr<Material>& base,
                                             const std::string& kind, int look, bool lightmapped,
                                             const WindowGrid* windows) {
  if (!base || look < 0 || look > 2) {
    return base;
  }
  const WeatherLookData& data = data_.looks[static_cast<std::size_t>(look)];
  const auto found = data.surfaces.find(kind);
  const SurfaceLook surface = found != data.surfaces.end() ? found->second : SurfaceLook{};
  // A lightmapped surface with no settings of its own still needs a copy when the range is not 1,
  // since lightmapScale has to carry that range.
  const bool scaled = lightmapped && data.bake.range != 1.0f;
  if (ChangesNothing(surface) && !scaled) {
    return base;
  }
  // The key is the base's address, so a base must outlive its entries. Kind and window grid are
  // not in the key: the first call's decide the variant.
  auto [entry, made] = made_.try_emplace({base.get(), look, lightmapped});
  if (made) {
    entry->second = Make(*base, surface, data, lightmapped, windows);
    entry->second->name = base->name + "/" + LookData::kLookNames[static_cast<std::size_t>(look)];
  }
  return entry->second;
}

} // namespace citybus
