#include "driving/DrivingScene.h"

#include "ads/AdsManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "driving/GamePlay.h"
#include "menu/GarageData.h"
#include "menu/GaragePaint.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <glm/gtc/quaternion.hpp>

namespace citybus {
namespace {

constexpr int kMenuScene = 1;

std::string Describe(int mode, int weather, const PreferenceStore& prefs) {
  static constexpr std::array<const char*, 3> kWeathers{"day", "night", "snow"};
  const char* sky =
      weather >= 0 && weather < 3 ? kWeathers[static_cast<std::size_t>(weather)] : "day";
  switch (mode) {
  case 2: {
    static constexpr std::array<const char*, 3> kKeys{
        SavedKeys::PD_CurrentLevel, SavedKeys::PD_CurrentLevel_N, SavedKeys::PD_CurrentLevel_S};
    const int entry = prefs.GetInt(kKeys[weather >= 0 && weather < 3 ? weather : 0]);
    return std::string("Pick and drop, ") + sky + ", level entry " + std::to_string(entry);
  }
  case 1:
    return std::string("Free mode, ") + sky + ", challenge " +
           std::to_string(prefs.GetInt(SavedKeys::CurrentChallenge));
  case 4:
    return std::string("Highway, ") + sky;
  default:
    return std::string("Long route, ") + sky;
  }
}

// Back to the menu, opening the list the drive came from.
void BackToMenu(SceneManager& scenes, PreferenceStore& prefs, int mode) {
  prefs.SetInt(SavedKeys::CameFromScene, mode == 2 ? 3 : (mode == 1 ? 4 : 0));
  scenes.LoadSceneAsync(kMenuScene);
}

void BuildPad(Scene& scene, int weather) {
  const glm::vec3 ground = weather == 2 ? glm::vec3(0.9f, 0.92f, 0.95f) : glm::vec3(0.3f);
  SceneObject& pad = scene.CreateObject("Ground");
  pad.SetTag("Grounds");
  auto& renderer =
      pad.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({300.0f, 300.0f})),
                                     std::make_shared<Material>(glm::vec4(ground, 1.0f)));
  renderer.isStatic = true;
  SceneObject& floor = scene.CreateObject("Floor", &pad);
  floor.GetTransform().localPosition = {0.0f, -0.5f, 0.0f};
  floor.AddComponent<BoxCollider>(glm::vec3(300.0f, 1.0f, 300.0f));
}

void BuildView(Scene& scene, int weather) {
  SceneObject& camera = scene.CreateObject("Main Camera");
  const glm::vec3 eye{9.0f, 5.0f, -14.0f};
  camera.GetTransform().localPosition = eye;
  camera.GetTransform().localRotation =
      glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, 1.5f, 0.0f) - eye), {0, 1, 0});
  camera.AddComponent<Camera>();
  SceneObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({weather == 1 ? 20.0f : 45.0f, 30.0f, 0.0f});
  auto& light = sun.AddComponent<DirectionalLight>();
  if (weather == 1) {
    light.intensity = 0.25f;
  }
}

void BuildOverlay(Scene& scene, const std::string& text, int mode) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& title = scene.CreateObject("Title", &canvas);
  title.AddComponent<RectTransform>().SetCorner({0.5f, 1.0f}, {1600, 100}, {0, -40});
  auto& label = title.AddComponent<Label>();
  label.text = text;
  label.fontSize = 56.0f;
  SceneObject& menu = scene.CreateObject("Menu", &canvas);
  menu.AddComponent<RectTransform>().SetCorner({0.0f, 1.0f}, {300, 120}, {40, -160});
  auto& image = menu.AddComponent<Image>();
  image.sprite = "panel";
  image.colour = {0.32f, 0.35f, 0.4f, 1.0f};
  auto& button = menu.AddComponent<Button>();
  SceneObject& caption = scene.CreateObject("Text", &menu);
  caption.AddComponent<RectTransform>().Stretch();
  auto& captionText = caption.AddComponent<Label>();
  captionText.text = "MENU";
  captionText.fontSize = 56.0f;
  Engine& engine = scene.GetEngine();
  button.onClick.push_back(
      [&engine, mode] { BackToMenu(engine.Scenes(), *engine.Services().prefs, mode); });
}

} // namespace

SceneBuild DrivingScene::Build(Scene& scene, std::filesystem::path contentDir) {
  Engine& engine = scene.GetEngine();
  PreferenceStore& prefs = *engine.Services().prefs;
  const int mode = AdsManager::Instance != nullptr ? AdsManager::Instance->Mode : 0;
  const int weather = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  const BusCatalogue catalogue = BusCatalogue::Load(contentDir);
  const GarageData garage = GarageData::Load(contentDir, catalogue);
  co_yield 0.2f;

  BuildPad(scene, weather);
  BuildView(scene, weather);
  if (RenderWorld* world = engine.Services().render) {
    // The world's look is shared by every scene, so each scene sets its own.
    const bool night = weather == 1;
    world->sky = night ? Sky{{0.08f, 0.09f, 0.16f}, {0.02f, 0.03f, 0.08f}} : Sky{};
    world->ambientColour = night ? glm::vec3(0.12f, 0.13f, 0.2f) : glm::vec3(0.35f, 0.37f, 0.42f);
    world->fog = Fog{};
  }
  co_yield 0.5f;

  scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = catalogue.Records();
  scene.CreateObject("GamePlay").AddComponent<GamePlay>();
  const int last = static_cast<int>(catalogue.Count()) - 1;
  // The same reading as the garage's and the bus's, so a bus the list lacks is bus 0 for all.
  const int selected = SavedValues::SelectedVehicle(prefs, last + 1);
  SceneObject& bus = scene.CreateObject("Bus");
  bus.GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
  // The bus wears the paint the garage recorded for it.
  BusModel model = catalogue.Models()[static_cast<std::size_t>(selected)];
  model.colour = GaragePaint::Worn(prefs, selected,
                                   garage.Buses()[static_cast<std::size_t>(selected)].colours);
  BusTemplate::Build(bus, model);
  co_yield 0.8f;

  BuildOverlay(scene, Describe(mode, weather, prefs), mode);
}

} // namespace citybus
