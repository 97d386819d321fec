#pragma once

#include <string>

namespace citybus {

class PreferenceStore;

// Saved values read the way the game can use them. A save edited by hand, or damaged, may hold
// anything; these readers keep such values from overflowing the upgrade arithmetic, playing
// sound louder than full, or locking the first level away. Values outside these few keep being
// used as read.
class SavedValues {
public:
  static constexpr int kMaxUpgradeLevel = 5;
  static constexpr float kDefaultVolume = 0.5f;
  static constexpr int kControlSchemes = 3;

  // An upgrade level ("TorqueLevel2", "Brake0", ...), 0 to 5; absent is 0.
  static int UpgradeLevel(const PreferenceStore& prefs, const std::string& key);
  // A volume as sound plays it, 0 to 1; absent is 0 (silent) and a non-finite value reads as
  // the first-run 0.5.
  static float Volume(const PreferenceStore& prefs, const std::string& key);
  // "ControlIndex": 0 pedals, 1 steering wheel, 2 tilt; absent or anything else is 0.
  static int ControlIndex(const PreferenceStore& prefs);
  // An unlock counter ("LevelsUnlocked_s", "CompleteChallenges"): never below 1, so the first
  // level and the first challenge are always open.
  static int OpenCount(const PreferenceStore& prefs, const std::string& key);
  // "SelectedVehicle" within a list of busCount buses; a bus the list does not have is bus 0,
  // with a log line.
  static int SelectedVehicle(const PreferenceStore& prefs, int busCount);
};

} // namespace citybus
