#pragma once

#include "platform/core/SceneBuild.h"

#include <cstdint>
#include <filesystem>

namespace citybus {

class Scene;

// The driving scene, build index 2: the world, the sound, GamePlay with its cameras, HUD and
// panels, and the level set-up that spawns the chosen bus for the chosen mode and weather.
// Built in parts, so the menu's loading bar moves with it.
class DrivingScene {
public:
  static constexpr int kBuildIndex = 2;
  static constexpr const char* kName = "Driving";

  // Which ground the drive runs on: the city and the highway of data/, or the small test world
  // (a straight road with one station, a parking finish and a wall) that tests drive on.
  enum class World { CityAndHighway, Test };

  static SceneBuild Build(Scene& scene, std::filesystem::path contentDir,
                          World world = World::CityAndHighway, std::uint32_t seed = 1);
};

} // namespace citybus
