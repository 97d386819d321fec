#pragma once

#include "presentation/LightBakeInput.h"
#include "presentation/LightmapCache.h"
#include "presentation/LookData.h"
#include "presentation/LookMaterials.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace citybus {

class LightMapSwitcher;
class LookFog;
class Material;
class Scene;
class SceneObject;
class SkyDome;
class SnowFall;

// A part of a wall that glows at night: a band of lit windows, or a shop front.
struct LightArea {
  glm::vec3 centre{0.0f};
  // Outwards from the wall, horizontal.
  glm::vec3 normal{0.0f, 0.0f, -1.0f};
  // Width along the wall and height, metres.
  glm::vec2 size{4.0f, 3.0f};
  bool shopFront = false;
};

// What a built world tells its looks, as plain data.
struct LookInput {
  // Boxes that hide the sky and the lamps: buildings, shelters, tunnel walls.
  std::vector<BakeBox> buildings;
  // Street lamps' bulbs.
  std::vector<glm::vec3> lamps;
  std::vector<LightArea> litAreas;
  // Each world material's surface kind. A material missing here goes by its name, or by the
  // part of its name before a '/' ("facade/brick 3"); one that names no kind keeps its look.
  std::map<const Material*, std::string> kinds;
  // The window grids of facade materials, so their windows light up at night.
  std::map<const Material*, WindowGrid> windowGrids;
  // Where baked lightmaps are kept between runs; nullopt: bake on every load.
  std::optional<std::filesystem::path> cacheFolder = LightmapCache::DefaultFolder();
};

// What dressing a world made.
struct DressedWorld {
  // "Looks": the switcher, the fog switch, the three rigs (inactive), the sky dome.
  SceneObject* looks = nullptr;
  LightMapSwitcher* switcher = nullptr;
  LookFog* fog = nullptr;
  SkyDome* dome = nullptr;
  SnowFall* snow = nullptr;
  int lightmaps = 0;
  int replacers = 0;
  // False when the lightmaps came from the cache.
  bool baked = false;
};

// Dresses a built world in the three weather looks, one of which the drive's weather picks on
// the scene's first frame: gives its surfaces lightmap places and bakes (or loads) their light,
// puts a MeshReplacer with each look's materials on every renderer of a known surface kind, and
// builds the "Looks" root with the LightMapSwitcher, the light rigs, the skies, the falling
// snow and the fog switch.
class WeatherLook {
public:
  static DressedWorld Apply(Scene& scene, SceneObject& worldRoot, const LookInput& input,
                            const LookData& data);

  // The kind of a material under the rule of LookInput::kinds ("" for none).
  static std::string KindOf(const Material* material, const LookInput& input);
  // The baker's input for the world's lightmapped surfaces (after they have lightmap places).
  static LightBakeInput BakeInput(SceneObject& worldRoot, const LookInput& input,
                                  const LookData& data, int lightmapCount);
};

} // namespace citybus
