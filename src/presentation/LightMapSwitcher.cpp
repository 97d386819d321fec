#include "presentation/LightMapSwitcher.h"

#include "ads/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"
#include "presentation/SkyDome.h"

namespace citybus {

namespace {

// The weather the menu chose; a scene started without the boot's holder counts as day.
int ChosenWeather() {
  return AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
}

} // namespace

void LightMapSwitcher::Start() {
  const int weather = ChosenWeather();
  if (weather == 1) {
    SetLightMap02();
  } else if (weather == 0) {
    SetLightMap01();
  } else {
    SetLightMap03();
  }
}

void LightMapSwitcher::SetLightMap01() {
  Install(Lightmap01_Color, lightmapdata01, Skybox01, SkyboxLightColor01, DayLight);
}

void LightMapSwitcher::SetLightMap02() {
  Install(Lightmap02_Color, lightmapdata02, Skybox02, SkyboxLightColor02, NightLight);
}

void LightMapSwitcher::SetLightMap03() {
  Install(Lightmap03_Color, lightmapdata03, Skybox03, SkyboxLightColor03, SnowLight);
}

void LightMapSwitcher::Install(const std::vector<std::shared_ptr<Texture>>& textures,
                               std::vector<LightmapData>& records, const SkyboxMaterial& sky,
                               glm::vec3 ambient, SceneObject* rig) {
  records.resize(textures.size());
  for (std::size_t i = 0; i < textures.size(); ++i) {
    records[i] = LightmapData{textures[i]};
  }
  RenderWorld* world = GetEngine().Services().render;
  if (skyDome != nullptr) {
    skyDome->SetMaterial(sky.dome);
  }
  if (world != nullptr) {
    world->sky = sky.gradient;
    world->lightmaps.clear();
    for (const LightmapData& record : records) {
      world->lightmaps.push_back(record.lightmapColor);
    }
  }
  if (rig != nullptr) {
    rig->SetActive(true);
  }
  if (world != nullptr) {
    world->ambientColour = ambient;
  }
}

} // namespace citybus
