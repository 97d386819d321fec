#include "app/GameScenes.h"

#include "app/FixtureScene.h"
#include "app/LookTestScene.h"
#include "app/WorldViewerScene.h"
#include "boot/BootScene.h"
#include "boot/Load_Scene.h"
#include "driving/CruiseScene.h"
#include "driving/DrivingScene.h"
#include "menu/MenuScene.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "presentation/CameraPadScene.h"

#include <memory>

namespace citybus {
void RegisterGameScenes(SceneManager& scenes, const std::filesystem::path& contentDir,
                        const std::string& startScene, const std::string& weather,
                        std::uint32_t seed, bool testWorld) {
  // A development start (--scene) applies to the first boot only: a later boot, such as the
  // cruise's way back to the menu, goes on to the menu.
  auto firstBoot = std::make_shared<bool>(true);
  scenes.Register(
      BootScene::kBuildIndex, BootScene::kName, [contentDir, startScene, firstBoot](Scene& scene) {
        const std::string next = *firstBoot ? startScene : std::string(Load_Scene::kMenuScene);
        *firstBoot = false;
        BootScene::Build(scene, BootScene::LoadContent(contentDir), next);
      });
  scenes.Register(MenuScene::kBuildIndex, MenuScene::kName,
                  [contentDir](Scene& scene) { return MenuScene::Build(scene, contentDir); });
  const auto ground = testWorld ? DrivingScene::World::Test : DrivingScene::World::CityAndHighway;
  scenes.Register(DrivingScene::kBuildIndex, DrivingScene::kName,
                  [contentDir, ground, seed](Scene& scene) {
                    return DrivingScene::Build(scene, contentDir, ground, seed);
                  });
  // A development scene: reached with --scene Fixture.
  scenes.Register(FixtureScene::kBuildIndex, FixtureScene::kName,
                  [contentDir](Scene& scene) { FixtureScene::Build(scene, contentDir); });
  // A development scene: a junction dressed in the weather's look, reached with --scene LookTest.
  const int weatherIndex = static_cast<int>(WorldViewerScene::ParseWeather(weather));
  scenes.Register(LookTestScene::kBuildIndex, LookTestScene::kName,
                  [contentDir, weatherIndex](Scene& scene) {
                    LookTestScene::Build(scene, contentDir, weatherIndex);
                  });
  // Another: the buses and the driving cameras, reached with --scene CameraPad.
  scenes.Register(CameraPadScene::kBuildIndex, CameraPadScene::kName,
                  [contentDir](Scene& scene) { CameraPadScene::Build(scene, contentDir); });
  // The world viewers: --scene City, --scene Highway.
  const auto look = WorldViewerScene::ParseWeather(weather);
  scenes.Register(WorldViewerScene::kCityBuildIndex, WorldViewerScene::kCityName,
                  [contentDir, look, seed](Scene& scene) {
                    WorldViewerScene::Build(scene, contentDir, false, look, seed);
                  });
  scenes.Register(WorldViewerScene::kHighwayBuildIndex, WorldViewerScene::kHighwayName,
                  [contentDir, look, seed](Scene& scene) {
                    WorldViewerScene::Build(scene, contentDir, true, look, seed);
                  });
  // The endless cruise on the highway: --scene Cruise, or the mode selection's cruise button.
  scenes.Register(CruiseScene::kBuildIndex, CruiseScene::kName, [contentDir, seed](Scene& scene) {
    return CruiseScene::Build(scene, contentDir, seed);
  });
}

} // namespace citybus
