#pragma once

#include "ads/AdsSettings.h"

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
  // What the boot scene is built from: the reminders and the ad settings (data/ads.json).
  struct Content {
    Reminders reminders;
    AdsSettings ads;
  };
  static Content LoadContent(const std::filesystem::path& contentDir);

  // The loading screen with its version, bar and percentage; the boot behaviour; and the object
  // that survives every load, with its ad settings, the ad overlay and the reminders on it.
  static void Build(Scene& scene, const Content& content,
                    const std::string& nextScene = "_MainMenu");
};

} // namespace citybus
