/*
 * Passes two separate inputs to the quality settings: a limit looked up from the renderer's name,
 * and an override from the command line or else from the saved setting. Both go in with a text
 * naming their source. How limit and override combine is left to QualitySettings.
 */
#include "app/QualityChoice.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"

#include <climits>

namespace citybus {

std::optional<int> QualityChoice::SavedChoice(const PreferenceStore& prefs) {
  if (!prefs.HasKey(kSettingKey)) {
    return std::nullopt;
  }
  // A value of another type reads as the out-of-range default.
  const int level = prefs.GetInt(kSettingKey, INT_MIN);
  if (level < QualitySettings::kLowest || level > QualitySettings::kHighest) {
    Log::For("render")->warn("the saved setting {} must be a whole number {} to {}; ignored",
                             kSettingKey, QualitySettings::kLowest, QualitySettings::kHighest);
    return std::nullopt;
  }
  return level;
}

void QualityChoice::Apply(QualitySettings& quality, const PreferenceStore& prefs,
                          std::optional<int> commandLine,
                          const std::optional<std::string>& rendererName) {
  // Without a window the renderer limit is left as it was.
  if (rendererName) {
    const std::optional<int> limit = QualitySettings::LimitForRenderer(*rendererName);
    quality.SetRendererLimit(limit, limit ? "software renderer " + *rendererName : "");
  }
  // With --quality given, the saved setting is not even read, so a bad one causes no warning.
  if (commandLine) {
    quality.SetOverride(commandLine, "--quality");
  } else if (const std::optional<int> saved = SavedChoice(prefs)) {
    quality.SetOverride(saved, std::string("the setting ") + kSettingKey);
  }
}

} // namespace citybus
