/*
 * Turns a built world into one with day, night and snow looks. Apply first gives surfaces lightmap
 * places, then assembles the bake input from them and gets the light from the cache or the baker.
 * Only after that does it add the per-renderer components and build the "Looks" root, whose
 * switcher receives the lightmaps as textures or as a source to read on demand. The order matters:
 * the places go into the bake input, and the input into the cache key. Throughout, index 0 is day,
 * 1 night and 2 snow.
 */
#include "presentation/WeatherLook.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/LightMapSwitcher.h"
#include "presentation/LightmapPacker.h"
#include "presentation/LightmapStore.h"
#include "presentation/LookFog.h"
#include "presentation/LookTextures.h"
#include "presentation/MeshReplacer.h"
#include "presentation/SkyDome.h"
#include "presentation/SnowFall.h"
#include "presentation/UpdateLightmaps.h"

#include <algorithm>
#include <unordered_set>

namespace citybus {

namespace {

// Indexed like LookData's looks, so the order must stay day, night, snow.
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
    // Later steps dereference the mesh without a check, so renderers with no mesh, or one that
    // reports a problem, are dropped here.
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
  // New lightmaps start after the highest index in use: with places 0 to 2 taken, first is 3 and a
  // packer result of 0 becomes 3.
  const int first = placed;
  LightmapPacker packer(data.lightmapResolution, data.texelsPerMetre);
  bool packed = false;
  for (MeshRenderer* renderer : renderers) {
    // Places the world set itself are left alone, and surfaces whose materials take no baked light
    // keep a negative index, which later steps read as no lightmap.
    if (renderer->lightmapIndex >= 0 || !TakesLight(*renderer, input)) {
      continue;
    }
    // A copy: the mesh may be shared with renderers elsewhere.
    auto mesh = std::make_shared<Mesh>(*renderer->mesh);
    renderer->lightmapIndex = first + packer.Add(*mesh, renderer->GetTransform().LocalToWorld());
    // Scale 1 and offset 0 use the copied mesh's lightmap coordinates as they are.
    renderer->lightmapScaleOffset = {1.0f, 1.0f, 0.0f, 0.0f};
    renderer->mesh = std::move(mesh);
    packed = true;
  }
  // With nothing packed the count is the world's own, but at least 1.
  return packed ? first + packer.LightmapCount() : std::max(placed, 1);
}

// Builds three material lists, one per look, each as long as the renderer's own, so a slot means
// the same part of the mesh in each.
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
      // A material with no kind goes into all three lists unchanged, which keeps the slots lined
      // up.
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

// The base is black and has no specular, so the sky comes from the emissive map and not from the
// scene's lights.
std::shared_ptr<Material> DomeMaterial(const WeatherLookData& look, glm::vec3 toMoon) {
  auto material = std::make_shared<Material>(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  material->name = "sky dome";
  material->specular = 0.0f;
  material->emissive = glm::vec3(1.0f);
  material->emissiveMap = LookTextures::NightSky(look.sky.horizon, look.sky.zenith, toMoon, 7);
  return material;
}

// The light is made first under the rig, because BuildLooksRoot takes the rig's front child as the
// light. The rig is returned inactive, so building three of them lights nothing yet.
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
      // The light shines along its forward axis, so the reverse of it points back to the moon.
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

// Everything the bake reads but the surfaces.
LightBakeInput BakeFrame(const LookInput& input, const LookData& data, int lightmapCount) {
  LightBakeInput bake;
  bake.lightmapCount = lightmapCount;
  bake.resolution = data.lightmapResolution;
  bake.boxes = input.buildings;
  const WeatherLookData& night = data.looks[1];
  for (const glm::vec3& position : input.lamps) {
    // The night look's lamp is a template: each street lamp copies it and changes only the
    // position. Glows work likewise from the shop front or window template.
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
  return bake;
}

// The baker's input for these surfaces, in this order, with the rest of the bake as in `frame`.
LightBakeInput WithSurfaces(LightBakeInput frame, const std::vector<MeshRenderer*>& renderers) {
  for (const MeshRenderer* renderer : renderers) {
    BakeSurface surface = LightmapPacker::Surface(
        *renderer->mesh, renderer->GetTransform().LocalToWorld(), renderer->lightmapIndex);
    const glm::vec4 so = renderer->lightmapScaleOffset;
    // Bakes at the spot the renderer reads from: with scale 0.5 and offset 0.25, a coordinate of 1
    // becomes 0.75.
    for (glm::vec2& uv : surface.lightmapUvs) {
      uv = uv * glm::vec2(so.x, so.y) + glm::vec2(so.z, so.w);
    }
    frame.surfaces.push_back(std::move(surface));
  }
  return frame;
}

// TakesLight looks at the current materials, so this must run while renderers still hold the
// world's own. The index limit leaves out surfaces whose lightmap is not among those being baked.
std::vector<MeshRenderer*> BakedRenderers(SceneObject& worldRoot, const LookInput& input,
                                          int lightmapCount) {
  std::vector<MeshRenderer*> baked;
  for (MeshRenderer* renderer : WorldRenderers(worldRoot)) {
    if (renderer->lightmapIndex >= 0 && renderer->lightmapIndex < lightmapCount &&
        TakesLight(*renderer, input)) {
      baked.push_back(renderer);
    }
  }
  return baked;
}

// The bake of the world as it stands, for when the cache fails after the dressing: the same
// surfaces (found again by their meshes, as the looks' materials have replaced the kinds'),
// lamps, glows and looks.
LightmapStore::BakeInputSource Rebake(SceneObject& worldRoot, LightBakeInput frame,
                                      const std::vector<MeshRenderer*>& baked) {
  // Weak pointers let the world free its meshes while the source waits; meshes gone by then are
  // left out. The root is held by plain address and must outlive the returned function.
  std::vector<std::weak_ptr<Mesh>> meshes;
  for (const MeshRenderer* renderer : baked) {
    meshes.push_back(renderer->mesh);
  }
  return [root = &worldRoot, frame = std::move(frame), meshes = std::move(meshes)]() {
    std::unordered_set<const Mesh*> wanted;
    for (const std::weak_ptr<Mesh>& mesh : meshes) {
      if (const std::shared_ptr<Mesh> alive = mesh.lock()) {
        wanted.insert(alive.get());
      }
    }
    std::vector<MeshRenderer*> renderers;
    for (MeshRenderer* renderer : WorldRenderers(*root)) {
      if (wanted.count(renderer->mesh.get()) != 0) {
        renderers.push_back(renderer);
      }
    }
    return WithSurfaces(frame, renderers);
  };
}

} // namespace

// The kinds map wins and its value is returned as it is; only a kind taken from the name must pass
// IsSurfaceKind. Without a '/' find gives npos, so substr returns the whole name.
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

// Gives the input Apply bakes from, if called with the same world, data and count before the
// looks' materials are put on.
LightBakeInput WeatherLook::BakeInput(SceneObject& worldRoot, const LookInput& input,
                                      const LookData& data, int lightmapCount) {
  return WithSurfaces(BakeFrame(input, data, lightmapCount),
                      BakedRenderers(worldRoot, input, lightmapCount));
}

DressedWorld WeatherLook::Apply(Scene& scene, SceneObject& worldRoot, const LookInput& input,
                                const LookData& data) {
  DressedWorld dressed;
  const std::vector<MeshRenderer*> renderers = WorldRenderers(worldRoot);
  dressed.lightmaps = PlaceSurfaces(renderers, input, data);
  const std::vector<MeshRenderer*> baked = BakedRenderers(worldRoot, input, dressed.lightmaps);
  const LightBakeInput bake = WithSurfaces(BakeFrame(input, data, dressed.lightmaps), baked);
  const LightmapCache cache(input.cacheFolder);
  // The key comes from the complete input, so it can only be taken once the surfaces have their
  // places.
  const std::uint64_t key = LightmapCache::Key(bake);
  // Only a bake that cannot be kept in the cache is held here, all three looks; otherwise the
  // switcher reads the look it installs from the cache.
  std::optional<BakedLightmaps> held;
  if (cache.Has(key, bake.lightmapCount, bake.resolution)) {
    cache.MarkUsed(key);
  } else {
    held = LightBaker::Bake(bake);
    dressed.baked = true;
    // Once stored, the three looks' pixels are dropped from memory; a failed store keeps them for
    // the switcher below.
    if (cache.Store(key, *held)) {
      held.reset();
    }
  }
  Log::For("looks")->info("{} lightmaps of {} texels for {} surfaces, {}", dressed.lightmaps,
                          bake.resolution, bake.surfaces.size(),
                          dressed.baked ? "baked" : "from the cache");

  LookMaterials materials(data);
  for (MeshRenderer* renderer : renderers) {
    if (renderer->lightmapIndex >= 0) {
      auto& place = renderer->Object().AddComponent<UpdateLightmaps>();
      place.Index = renderer->lightmapIndex;
      place.ScaleOffset = place.TilingOffset = renderer->lightmapScaleOffset;
    }
    // AddReplacer returns nothing, so a grown component count tells that it added one. The count
    // is taken after UpdateLightmaps is added, which would otherwise pass for a replacer.
    const std::size_t before = renderer->Object().Components().size();
    AddReplacer(*renderer, input, materials);
    dressed.replacers += renderer->Object().Components().size() > before ? 1 : 0;
  }
  BuildLooksRoot(scene, data, dressed);
  if (held) {
    dressed.switcher->Lightmap01_Color = LightmapStore::Textures(std::move(held->looks[0]));
    dressed.switcher->Lightmap02_Color = LightmapStore::Textures(std::move(held->looks[1]));
    dressed.switcher->Lightmap03_Color = LightmapStore::Textures(std::move(held->looks[2]));
  } else {
    // The lambda shares ownership of the store, so it lives as long as the switcher keeps the
    // source. Rebake gets a fresh frame without surfaces, which it reads from the world again if
    // needed.
    auto store = std::make_shared<LightmapStore>(
        cache, key, bake.lightmapCount, bake.resolution,
        Rebake(worldRoot, BakeFrame(input, data, dressed.lightmaps), baked));
    dressed.switcher->lightmapSource = [store](int look) { return store->Look(look); };
  }
  return dressed;
}

} // namespace citybus
