#include "app/WorldViewerScene.h"

#include "ads/AdsManager.h"
#include "app/WorldViewer.h"
#include "people/CrossingWalkers.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "presentation/WeatherLook.h"
#include "presentation/WorldLookInput.h"
#include "traffic/SignalSystem.h"
#include "traffic/TrafficScene.h"
#include "world/WorldInfo.h"
#include "world/Worlds.h"

namespace citybus {

WorldViewerScene::Weather WorldViewerScene::ParseWeather(const std::string& name) {
  if (name == "night") {
    return Weather::Night;
  }
  if (name == "snow") {
    return Weather::Snow;
  }
  return Weather::Day;
}

void WorldViewerScene::Build(Scene& scene, const std::filesystem::path& contentDir, bool highway,
                             Weather weather, std::uint32_t seed) {
  const LookData looks = LookData::Load(contentDir);
  if (AdsManager::Instance != nullptr) {
    // As the menu does before it loads the drive: the looks pick theirs from it.
    AdsManager::Instance->Weather = static_cast<int>(weather);
  }
  SceneObject& root =
      highway ? BuildHighway(scene, contentDir, seed) : BuildCity(scene, contentDir, seed);
  SignalSystem::Attach(scene, root, seed);
  // The looks bring the sun, the sky and the light; their fog starts off.
  WeatherLook::Apply(scene, root, WorldLookInput::From(root, seed), looks);
  CrossingWalkers::Attach(scene, root, seed);
  SceneObject& traffic = TrafficScene::Attach(scene, root, seed);

  SceneObject& camera = scene.CreateObject("ViewerCamera");
  auto& lens = camera.AddComponent<Camera>();
  lens.fieldOfView = 60.0f;
  lens.farClip = kFarClip;
  auto& viewer = camera.AddComponent<WorldViewer>();
  viewer.world = root.GetComponent<WorldInfo>();
  if (!viewer.world->viewpoints.empty()) {
    viewer.JumpTo(viewer.world->viewpoints.front().name);
  }
  // Traffic round the viewer's camera, as round the bus in a drive.
  TrafficScene::StartAround(traffic, camera.GetTransform(), kViewerCars);
}

} // namespace citybus
