#pragma once

#include "platform/core/SceneBuild.h"

#include <filesystem>

namespace citybus {

class Scene;

// The menu scene: the garage's 3D set behind the main menu, and the panels of the main menu,
// the garage, the mode, level and challenge selections, the settings and the loading screen,
// run by UI_Manager. Built in parts, so the boot's loading bar moves with it.
class MenuScene {
public:
  static constexpr int kBuildIndex = 1;
  static constexpr const char* kName = "_MainMenu";

  // Throws DataError when a data file it needs does not hold what the menu needs.
  static SceneBuild Build(Scene& scene, std::filesystem::path contentDir);
};

} // namespace citybus
