#pragma once

#include "platform/core/SceneBuild.h"

#include <filesystem>

namespace citybus {

class Scene;

// The driving scene as it stands for now: the selected bus on a test pad under the chosen
// weather's sky, a line saying what was chosen, and the way back to the menu. Built in parts,
// so the menu's loading bar moves with it.
class DrivingScene {
public:
  static constexpr int kBuildIndex = 2;
  static constexpr const char* kName = "Driving";

  static SceneBuild Build(Scene& scene, std::filesystem::path contentDir);
};

} // namespace citybus
