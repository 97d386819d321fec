#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace citybus {

class SceneManager;

// Registers the game's three scenes: 0 boot, 1 "_MainMenu", 2 the drive.
// The boot goes on to startScene (a build index or a name), the menu by default.
// The world viewers "City" and "Highway" use the weather and the seed; the drive the seed, and
// the small test world instead of the city and the highway when testWorld is set.
void RegisterGameScenes(SceneManager& scenes, const std::filesystem::path& contentDir,
                        const std::string& startScene = "_MainMenu",
                        const std::string& weather = "day", std::uint32_t seed = 1,
                        bool testWorld = false);

} // namespace citybus
