#pragma once

#include <filesystem>
#include <string>

namespace citybus {

class SceneManager;

// Registers the game's three scenes: 0 boot, 1 "_MainMenu", 2 the drive.
// The boot goes on to startScene (a build index or a name), the menu by default.
void RegisterGameScenes(SceneManager& scenes, const std::filesystem::path& contentDir,
                        const std::string& startScene = "_MainMenu");

} // namespace citybus
