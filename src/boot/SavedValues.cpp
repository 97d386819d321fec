/*
 * Reads saved numbers and forces them into the range the game can use, leaving the stored value as
 * it was. Counters and levels are limited, while a choice out of range falls back to 0.
 */
#include "boot/SavedValues.h"

#include "boot/SavedKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace citybus {

int SavedValues::UpgradeLevel(const PreferenceStore& prefs, const std::string& key) {
  return std::clamp(prefs.GetInt(key), 0, kMaxUpgradeLevel);
}

float SavedValues::Volume(const PreferenceStore& prefs, const std::string& key) {
  const float volume = prefs.GetFloat(key);
  // The finite test comes first because std::clamp lets NaN through; infinity also becomes 0.5 and
  // not full volume.
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : kDefaultVolume;
}

int SavedValues::ControlIndex(const PreferenceStore& prefs) {
  const int index = prefs.GetInt(SavedKeys::ControlIndex);
  return index >= 0 && index < kControlSchemes ? index : 0;
}

int SavedValues::OpenCount(const PreferenceStore& prefs, const std::string& key) {
  return std::max(prefs.GetInt(key), 1);
}

int SavedValues::SelectedVehicle(const PreferenceStore& prefs, int busCount) {
  const int saved = prefs.GetInt(SavedKeys::SelectedVehicle);
  // With a busCount of 0 the result is still 0, so a caller must have a bus before indexing with
  // it.
  if (saved >= 0 && saved < busCount) {
    return saved;
  }
  Log::For("garage")->warn("saved bus {} is not in the list of {} buses; using bus 0", saved,
                           busCount);
  return 0;
}

} // namespace citybus
