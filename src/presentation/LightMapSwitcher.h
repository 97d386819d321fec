#pragma once

#include "platform/core/Behaviour.h"
#include "presentation/LightmapData.h"
#include "presentation/SkyboxMaterial.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace citybus {

class SceneObject;
class SkyDome;
class Texture;

// Installs the look of the drive's weather on its first frame: the look's baked lightmaps, its
// sky, its ambient sky colour and its light rig, for the whole scene.
class LightMapSwitcher : public Behaviour {
public:
  SceneObject* DayLight = nullptr;
  SceneObject* NightLight = nullptr;
  SceneObject* SnowLight = nullptr;

  std::vector<std::shared_ptr<Texture>> Lightmap01_Color;
  std::vector<std::shared_ptr<Texture>> Lightmap02_Color;
  std::vector<std::shared_ptr<Texture>> Lightmap03_Color;

  std::vector<LightmapData> lightmapdata01;
  std::vector<LightmapData> lightmapdata02;
  std::vector<LightmapData> lightmapdata03;

  glm::vec3 SkyboxLightColor01{0.5f};
  glm::vec3 SkyboxLightColor02{0.2f};
  glm::vec3 SkyboxLightColor03{0.5f};

  SkyboxMaterial Skybox01;
  SkyboxMaterial Skybox02;
  SkyboxMaterial Skybox03;

  // Where the scene's sky material goes besides the gradient; nullptr: a scene without a dome.
  SkyDome* skyDome = nullptr;

  void Start() override;

  void SetLightMap01();
  void SetLightMap02();
  void SetLightMap03();

private:
  void Install(const std::vector<std::shared_ptr<Texture>>& textures,
               std::vector<LightmapData>& records, const SkyboxMaterial& sky, glm::vec3 ambient,
               SceneObject* rig);
};

} // namespace citybus
