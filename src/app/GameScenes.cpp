#include "app/GameScenes.h"

#include "app/FixtureScene.h"
#include "app/LookTestScene.h"
#include "app/WorldViewerScene.h"
#include "boot/BootScene.h"
#include "driving/DrivingScene.h"
#include "menu/MenuScene.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "presentation/CameraPadScene.h"

#include <system_error>

namespace citybus {
void RegisterGameScenes(SceneManager& scenes, const std::filesystem::path& contentDir,
                        const std::string& startScene, const std::string& weather,
                        std::uint32_t seed) {
  scenes.Register(BootScene::kBuildIndex, BootScene::kName, [contentDir, startScene](Scene& scene) {
    BootScene::Build(scene, BootScene::LoadContent(contentDir), startScene);
  });
  scenes.Register(MenuScene::kBuildIndex, MenuScene::kName,
                  [contentDir](Scene& scene) { return MenuScene::Build(scene, contentDir); });
  scenes.Register(DrivingScene::kBuildIndex, DrivingScene::kName,
                  [contentDir](Scene& scene) { return DrivingScene::Build(scene, contentDir); });
  // A development scene: reached with --scene Fixture.
  scenes.Register(FixtureScene::kBuildIndex, FixtureScene::kName,
                  [contentDir](Scene& scene) { FixtureScene::Build(scene, contentDir); });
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
  // A development scene: a junction dressed in a weather look, reached with --scene LookTest.
  scenes.Register(LookTestScene::kBuildIndex, LookTestScene::kName,
                  [contentDir](Scene& scene) { LookTestScene::Build(scene, contentDir); });
  // Another: the buses and the driving cameras, reached with --scene CameraPad.
  scenes.Register(CameraPadScene::kBuildIndex, CameraPadScene::kName,
                  [contentDir](Scene& scene) { CameraPadScene::Build(scene, contentDir); });
}

std::filesystem::path FindContentDir(const char* argv0) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  const std::filesystem::path beside =
      error ? std::filesystem::path(argv0).parent_path().parent_path() / "data"
            : program.parent_path().parent_path() / "data";
  if (std::filesystem::is_regular_file(beside / "reminders.json", error)) {
    return beside;
  }
  return std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
}

} // namespace citybus
