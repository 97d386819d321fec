#pragma once

#include <optional>
#include <string>

namespace citybus {

class PreferenceStore;
class QualitySettings;

// Who besides the game has a say in the graphics quality: the renderer the window got (a
// software rasteriser caps it) and the player (the saved setting, or --quality, which wins).
class QualityChoice {
public:
  // The saved setting: a whole number 0..5; anything else is ignored with a warning.
  static constexpr const char* kSettingKey = "QualityLevel";

  // rendererName: the window's GL_RENDERER (nullopt without a window).
  static void Apply(QualitySettings& quality, const PreferenceStore& prefs,
                    std::optional<int> commandLine, const std::optional<std::string>& rendererName);

private:
  static std::optional<int> SavedChoice(const PreferenceStore& prefs);
};

} // namespace citybus
