#pragma once

#include "platform/core/Behaviour.h"
#include "presentation/LightmapData.h"
#include "presentation/SkyboxMaterial.h"

#include <functional>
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

  // Where a look's colour lightmaps come from (0 day, 1 night, 2 snow) when they are not held.
  // Set, the switcher holds only the installed look's: installing a look reads its lightmaps
  // into its list when the list is empty, and lets the other two looks' lists and records go.
  // Unset, the three lists are the scene's own and all are kept.
  std::function<std::vector<std::shared_ptr<Texture>>(int look)> lightmapSource;

  void Start() override;

  void SetLightMap01();
  void SetLightMap02();
  void SetLightMap03();

private:
  void Install(int look, const SkyboxMaterial& sky, glm::vec3 ambient, SceneObject* rig);
  // With a source: the look's lightmaps read if not held, the other looks' let go.
  void HoldOnly(int look);
  std::vector<std::shared_ptr<Texture>>& Colours(int look);
  std::vector<LightmapData>& Records(int look);
};

} // namespace citybus
