#include "app/GameScenes.h"

#include "app/FixtureScene.h"
#include "boot/BootScene.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <system_error>

namespace citybus {
namespace {

constexpr int kMenuBuildIndex = 1;
constexpr int kDrivingBuildIndex = 2;

// The menu and the drive stand as named scenes with one label until they are built.
void BuildPlaceholder(Scene& scene, const std::string& text) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& title = scene.CreateObject("Title", &canvas);
  title.AddComponent<RectTransform>().SetCorner({0.5f, 0.5f}, {1200, 160});
  auto& label = title.AddComponent<Label>();
  label.text = text;
  label.fontSize = 96.0f;
}

} // namespace

void RegisterGameScenes(SceneManager& scenes, const std::filesystem::path& contentDir,
                        const std::string& startScene) {
  scenes.Register(BootScene::kBuildIndex, BootScene::kName, [contentDir, startScene](Scene& scene) {
    BootScene::Build(scene, BootScene::LoadReminders(contentDir), startScene);
  });
  scenes.Register(kMenuBuildIndex, "_MainMenu",
                  [](Scene& scene) { BuildPlaceholder(scene, "Main menu"); });
  scenes.Register(kDrivingBuildIndex, "Driving",
                  [](Scene& scene) { BuildPlaceholder(scene, "Driving"); });
  // A development scene: reached with --scene Fixture.
  scenes.Register(FixtureScene::kBuildIndex, FixtureScene::kName,
                  [contentDir](Scene& scene) { FixtureScene::Build(scene, contentDir); });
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
