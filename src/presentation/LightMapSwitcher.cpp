/*
 * Picks a look from the chosen weather and puts it into the scene. Start maps the weather to one
 * of three SetLightMap methods, which pass that look's sky, ambient colour and light rig to
 * Install. Install brings the look's textures in through HoldOnly when a source is set, rebuilds
 * its records and hands the results to the sky dome and the render world, either of which may be
 * absent.
 */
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
    // Any value other than 0 or 1 ends up here.
    SetLightMap03();
  }
}

void LightMapSwitcher::SetLightMap01() {
  Install(0, Skybox01, SkyboxLightColor01, DayLight);
}

void LightMapSwitcher::SetLightMap02() {
  Install(1, Skybox02, SkyboxLightColor02, NightLight);
}

void LightMapSwitcher::SetLightMap03() {
  Install(2, Skybox03, SkyboxLightColor03, SnowLight);
}

std::vector<std::shared_ptr<Texture>>& LightMapSwitcher::Colours(int look) {
  return look == 0 ? Lightmap01_Color : look == 1 ? Lightmap02_Color : Lightmap03_Color;
}

std::vector<LightmapData>& LightMapSwitcher::Records(int look) {
  return look == 0 ? lightmapdata01 : look == 1 ? lightmapdata02 : lightmapdata03;
}

void LightMapSwitcher::HoldOnly(int look) {
  for (int other = 0; other < 3; ++other) {
    if (other != look) {
      // The other looks are dropped before the source is called, so two sets are not held by these
      // lists at once.
      Colours(other) = {};
      Records(other) = {};
    }
  }
  // Installing the same look again reuses its list; an empty result is asked for again next time.
  if (Colours(look).empty()) {
    Colours(look) = lightmapSource(look);
  }
}

void LightMapSwitcher::Install(int look, const SkyboxMaterial& sky, glm::vec3 ambient,
                               SceneObject* rig) {
  RenderWorld* world = GetEngine().Services().render;
  if (lightmapSource) {
    // The look that goes out lets its lightmaps go before the new one's are read.
    if (world != nullptr) {
      world->lightmaps.clear();
    }
    HoldOnly(look);
  }
  const std::vector<std::shared_ptr<Texture>>& textures = Colours(look);
  std::vector<LightmapData>& records = Records(look);
  records.resize(textures.size());
  for (std::size_t i = 0; i < textures.size(); ++i) {
    records[i] = LightmapData{textures[i]};
  }
  if (skyDome != nullptr) {
    skyDome->SetMaterial(sky.dome);
  }
  if (world != nullptr) {
    world->sky = sky.gradient;
    // Without a source nothing has emptied this list yet, and a second install would append to the
    // previous look's lightmaps.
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
