#include "presentation/WeatherLook.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/LightMapSwitcher.h"
#include "presentation/LightmapPacker.h"
#include "presentation/LookFog.h"
#include "presentation/LookTextures.h"
#include "presentation/MeshReplacer.h"
#include "presentation/SkyDome.h"
#include "presentation/SnowFall.h"
#include "presentation/UpdateLightmaps.h"

#include <algorithm>

namespace citybus {

namespace {

constexpr std::array<const char*, 3> kRigNames{"DayLight", "NightLight", "SnowLight"};
constexpr std::array<const char*, 3> kLightNames{"Sun", "Moon", "Overcast"};

// Whether any of the renderer's materials is of a kind that takes baked light.
bool TakesLight(const MeshRenderer& renderer, const LookInput& input) {
  return std::any_of(renderer.materials.begin(), renderer.materials.end(), [&](const auto& m) {
    return LookData::IsLightmapped(WeatherLook::KindOf(m.get(), input));
  });
}

std::vector<MeshRenderer*> WorldRenderers(SceneObject& worldRoot) {
  std::vector<MeshRenderer*> renderers;
  for (MeshRenderer* renderer : worldRoot.GetComponentsInChildren<MeshRenderer>(true)) {
    if (renderer->mesh && !renderer->mesh->Problem()) {
      renderers.push_back(renderer);
    }
  }
  return renderers;
}

// Lightmap places for the surfaces the world left without one, after those it placed itself.
int PlaceSurfaces(const std::vector<MeshRenderer*>& renderers, const LookInput& input,
                  const LookData& data) {
  int placed = 0;
  for (const MeshRenderer* renderer : renderers) {
    placed = std::max(placed, renderer->lightmapIndex + 1);
  }
  const int first = placed;
  LightmapPacker packer(data.lightmapResolution, data.texelsPerMetre);
  bool packed = false;
  for (MeshRenderer* renderer : renderers) {
    if (renderer->lightmapIndex >= 0 || !TakesLight(*renderer, input)) {
      continue;
    }
    // A copy: the mesh may be shared with renderers elsewhere.
    auto mesh = std::make_shared<Mesh>(*renderer->mesh);
    renderer->lightmapIndex = first + packer.Add(*mesh, renderer->GetTransform().LocalToWorld());
    renderer->lightmapScaleOffset = {1.0f, 1.0f, 0.0f, 0.0f};
    renderer->mesh = std::move(mesh);
    packed = true;
  }
  return packed ? first + packer.LightmapCount() : std::max(placed, 1);
}

void AddReplacer(MeshRenderer& renderer, const LookInput& input, LookMaterials& materials) {
  const bool lightmapped = renderer.lightmapIndex >= 0;
  bool any = false;
  std::array<std::vector<std::shared_ptr<Material>>, 3> lists;
  for (const std::shared_ptr<Material>& material : renderer.materials) {
    const std::string kind = WeatherLook::KindOf(material.get(), input);
    any = any || !kind.empty();
    const auto grid = input.windowGrids.find(material.get());
    const WindowGrid* windows = grid != input.windowGrids.end() ? &grid->second : nullptr;
    for (int look = 0; look < 3; ++look) {
      lists[static_cast<std::size_t>(look)].push_back(
          kind.empty() ? material
                       : materials.For(material, kind, look,
                                       lightmapped && LookData::IsLightmapped(kind), windows));
    }
  }
  if (!any) {
    return;
  }
  auto& replacer = renderer.Object().AddComponent<MeshReplacer>();
  replacer.DayMaterial = std::move(lists[0]);
  replacer.NightMaterial = std::move(lists[1]);
  replacer.SnowMaterial = std::move(lists[2]);
}

std::shared_ptr<Material> DomeMaterial(const WeatherLookData& look, glm::vec3 toMoon) {
  auto material = std::make_shared<Material>(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  material->name = "sky dome";
  material->specular = 0.0f;
  material->emissive = glm::vec3(1.0f);
  material->emissiveMap = LookTextures::NightSky(look.sky.horizon, look.sky.zenith, toMoon, 7);
  return material;
}

SceneObject& BuildRig(Scene& scene, SceneObject& looks, std::size_t look, const RigLight& light) {
  SceneObject& rig = scene.CreateObject(kRigNames[look], &looks);
  SceneObject& source = scene.CreateObject(kLightNames[look], &rig);
  source.GetTransform().SetEulerAngles({light.pitch, light.yaw, 0.0f});
  auto& directional = source.AddComponent<DirectionalLight>();
  directional.colour = light.colour;
  directional.intensity = light.intensity;
  directional.shadows = light.shadows;
  rig.SetActive(false);
  return rig;
}

void BuildLooksRoot(Scene& scene, const LookData& data, DressedWorld& dressed) {
  SceneObject& looks = scene.CreateObject("Looks");
  dressed.looks = &looks;
  auto& switcher = looks.AddComponent<LightMapSwitcher>();
  dressed.switcher = &switcher;
  auto& fog = looks.AddComponent<LookFog>();
  dressed.fog = &fog;
  dressed.dome = &SkyDome::AddTo(scene.CreateObject("SkyDome", &looks));
  switcher.skyDome = dressed.dome;
  std::array<SceneObject*, 3> rigs{};
  std::array<SkyboxMaterial*, 3> skies{&switcher.Skybox01, &switcher.Skybox02, &switcher.Skybox03};
  std::array<glm::vec3*, 3> ambients{&switcher.SkyboxLightColor01, &switcher.SkyboxLightColor02,
                                     &switcher.SkyboxLightColor03};
  for (std::size_t i = 0; i < 3; ++i) {
    const WeatherLookData& look = data.looks[i];
    rigs[i] = &BuildRig(scene, looks, i, look.light);
    fog.fogs[i] = look.fog;
    *ambients[i] = look.ambient;
    skies[i]->gradient = look.sky;
    if (look.dome) {
      const glm::vec3 toMoon = -rigs[i]->GetTransform().Children().front()->Forward();
      skies[i]->dome = DomeMaterial(look, toMoon);
    }
    if (look.snowfall.flakes > 0) {
      auto flake = std::make_shared<Material>(glm::vec4(0.9f, 0.92f, 0.95f, 1.0f));
      flake->name = "snowflake";
      flake->emissive = glm::vec3(0.45f, 0.46f, 0.5f);
      flake->specular = 0.0f;
      dressed.snow =
          &SnowFall::AddTo(scene.CreateObject("Snowfall", rigs[i]), look.snowfall, flake, 11);
    }
  }
  switcher.DayLight = rigs[0];
  switcher.NightLight = rigs[1];
  switcher.SnowLight = rigs[2];
}

std::vector<std::shared_ptr<Texture>> Textures(std::vector<Bitmap>& images) {
  std::vector<std::shared_ptr<Texture>> textures;
  for (Bitmap& image : images) {
    textures.push_back(std::make_shared<Texture>(std::move(image), TextureWrap::Clamp, true));
  }
  return textures;
}

} // namespace

std::string WeatherLook::KindOf(const Material* material, const LookInput& input) {
  if (material == nullptr) {
    return {};
  }
  if (const auto found = input.kinds.find(material); found != input.kinds.end()) {
    return found->second;
  }
  const std::string prefix = material->name.substr(0, material->name.find('/'));
  return LookData::IsSurfaceKind(prefix) ? prefix : std::string();
}

LightBakeInput WeatherLook::BakeInput(SceneObject& worldRoot, const LookInput& input,
                                      const LookData& data, int lightmapCount) {
  LightBakeInput bake;
  bake.lightmapCount = lightmapCount;
  bake.resolution = data.lightmapResolution;
  bake.boxes = input.buildings;
  const WeatherLookData& night = data.looks[1];
  for (const glm::vec3& position : input.lamps) {
    BakeLamp lamp = night.lamp;
    lamp.position = position;
    bake.lamps.push_back(lamp);
  }
  for (const LightArea& area : input.litAreas) {
    BakeGlow glow = area.shopFront ? night.shopFronts : night.windows;
    glow.centre = area.centre;
    glow.normal = area.normal;
    glow.size = area.size;
    bake.glows.push_back(glow);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    bake.looks[i] = data.looks[i].bake;
  }
  for (MeshRenderer* renderer : WorldRenderers(worldRoot)) {
    if (renderer->lightmapIndex < 0 || renderer->lightmapIndex >= lightmapCount ||
        !TakesLight(*renderer, input)) {
      continue;
    }
    BakeSurface surface = LightmapPacker::Surface(
        *renderer->mesh, renderer->GetTransform().LocalToWorld(), renderer->lightmapIndex);
    const glm::vec4 so = renderer->lightmapScaleOffset;
    for (glm::vec2& uv : surface.lightmapUvs) {
      uv = uv * glm::vec2(so.x, so.y) + glm::vec2(so.z, so.w);
    }
    bake.surfaces.push_back(std::move(surface));
  }
  return bake;
}

DressedWorld WeatherLook::Apply(Scene& scene, SceneObject& worldRoot, const LookInput& input,
                                const LookData& data) {
  DressedWorld dressed;
  const std::vector<MeshRenderer*> renderers = WorldRenderers(worldRoot);
  dressed.lightmaps = PlaceSurfaces(renderers, input, data);
  const LightBakeInput bake = BakeInput(worldRoot, input, data, dressed.lightmaps);
  LightmapCache::Fetched fetched = LightmapCache(input.cacheFolder).Fetch(bake);
  dressed.baked = fetched.baked;
  Log::For("looks")->info("{} lightmaps of {} texels for {} surfaces, {}", dressed.lightmaps,
                          bake.resolution, bake.surfaces.size(),
                          fetched.baked ? "baked" : "from the cache");

  LookMaterials materials(data);
  for (MeshRenderer* renderer : renderers) {
    if (renderer->lightmapIndex >= 0) {
      auto& place = renderer->Object().AddComponent<UpdateLightmaps>();
      place.Index = renderer->lightmapIndex;
      place.ScaleOffset = place.TilingOffset = renderer->lightmapScaleOffset;
    }
    const std::size_t before = renderer->Object().Components().size();
    AddReplacer(*renderer, input, materials);
    dressed.replacers += renderer->Object().Components().size() > before ? 1 : 0;
  }
  BuildLooksRoot(scene, data, dressed);
  dressed.switcher->Lightmap01_Color = Textures(fetched.lightmaps.looks[0]);
  dressed.switcher->Lightmap02_Color = Textures(fetched.lightmaps.looks[1]);
  dressed.switcher->Lightmap03_Color = Textures(fetched.lightmaps.looks[2]);
  return dressed;
}

} // namespace citybus
