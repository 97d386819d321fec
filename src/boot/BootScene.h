#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace citybus {

class Scene;

// The first scene of every start (build index 0).
class BootScene {
public:
  static constexpr int kBuildIndex = 0;
  static constexpr const char* kName = "Boot";

  // The reminder title and texts, from data/reminders.json.
  struct Reminders {
    std::string title;
    std::vector<std::string> texts;
  };
  static Reminders LoadReminders(const std::filesystem::path& contentDir);

  // The loading screen with its version, bar and percentage; the boot behaviour; and the object
  // that survives every load, with the reminders on it.
  static void Build(Scene& scene, const Reminders& reminders,
                    const std::string& nextScene = "_MainMenu");
};

} // namespace citybus
