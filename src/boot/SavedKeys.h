/*
 * Gives the saved-value keys one spelling, shared by the code that writes them and the code that
 * reads them. Fixed names are constants, while names that carry a number are built by small
 * functions. The strings are what the store looks up, so changing one cuts the game off from
 * values already saved under the old name. For a key that the boot fills in when absent, the
 * player would then start again from the first-run value.
 */
#pragma once

#include <string>

namespace citybus {

// The names of the saved keys. Four families are composed at run time by appending a number.
namespace SavedKeys {

// Progress and coins.
inline constexpr const char* Coins = "Coins";
// The three level counters start at 1 on a first run, which leaves one level open in each.
inline constexpr const char* LevelsUnlocked_s = "LevelsUnlocked_s";
inline constexpr const char* LevelsUnlocked_night = "LevelsUnlocked_night";
inline constexpr const char* LevelsUnlocked_snow = "LevelsUnlocked_snow";
// The boot writes 0 here and for the next two keys when they are absent, but 1 for FreeMode.
inline constexpr const char* NightWeather = "NightWeather";
inline constexpr const char* SnowWeather = "SnowWeather";
inline constexpr const char* HighWayMode = "HighWayMode";
inline constexpr const char* FreeMode = "FreeMode";
inline constexpr const char* CompleteChallenges = "CompleteChallenges";
inline constexpr const char* PD_CurrentLevel = "PD_CurrentLevel";
inline constexpr const char* PD_CurrentLevel_N = "PD_CurrentLevel_N";
inline constexpr const char* PD_CurrentLevel_S = "PD_CurrentLevel_S";
inline constexpr const char* CurrentChallenge = "CurrentChallenge";
inline constexpr const char* TotalLevels = "TotalLevels";
// Like its checkpoint counterpart below, this counter starts at 1 when absent.
inline constexpr const char* Parking_LevelsUnlocked_s = "Parking_LevelsUnlocked_s";
inline constexpr const char* Parking_CurrentLevel = "Parking_CurrentLevel";
inline constexpr const char* CheckPoint_LevelsUnlocked_s = "CheckPoint_LevelsUnlocked_s";

// Buses.
inline constexpr const char* SelectedVehicle = "SelectedVehicle";
inline constexpr const char* ColorIndex = "ColorIndex";
inline constexpr const char* rotationYAxis = "rotationYAxis";
inline constexpr const char* rotationXAxis = "rotationXAxis";
inline constexpr const char* distance = "distance";
// Vehicle(0) gives "Vehicle0", whose value is the Unlocked string and not a number. The result is
// a new string, so keep the string itself and not a pointer into it.
inline std::string Vehicle(int bus) {
  return "Vehicle" + std::to_string(bus);
}
// The number goes straight after the word, so bus 2 gives "TorqueLevel2";
// SavedValues::UpgradeLevel limits a level read under such a key to 0 to 5.
inline std::string TorqueLevel(int bus) {
  return "TorqueLevel" + std::to_string(bus);
}
inline std::string Brake(int bus) {
  return "Brake" + std::to_string(bus);
}
inline std::string Handling(int bus) {
  return "Handling" + std::to_string(bus);
}
inline std::string Speed(int bus) {
  return "Speed" + std::to_string(bus);
}
inline std::string ColorUnlocked_(int colour) {
  return "ColorUnlocked_" + std::to_string(colour);
}
// Here the number sits in the middle and the result ends in an underscore: bus 2 gives
// "Bus_2_Color_".
inline std::string Bus_Color_(int bus) {
  return "Bus_" + std::to_string(bus) + "_Color_";
}

// Settings.
inline constexpr const char* SoundEnabled = "SoundEnabled";
// The five volumes are floats with a first-run value of 0.5.
inline constexpr const char* MusicVol = "MusicVol";
inline constexpr const char* AmbientVol = "AmbientVol";
inline constexpr const char* EngineVol = "EngineVol";
inline constexpr const char* ButtonVol = "ButtonVol";
inline constexpr const char* BusFxVol = "BusFxVol";
// Stored as a float, unlike Traffic below, which is an int; both start at 1.
inline constexpr const char* Steer = "Steer";
inline constexpr const char* Traffic = "Traffic";
inline constexpr const char* ControlIndex = "ControlIndex";
inline constexpr const char* GameMusic = "GameMusic";
inline constexpr const char* GameFX = "GameFX";

// Navigation and one-time flags.
inline constexpr const char* CameFromScene = "CameFromScene";
inline constexpr const char* FirstTimePlay = "FirstTimePlay";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* ModeSelectBtnIndex = "ModeSelectBtnIndex";
inline constexpr const char* GameStarted = "GameStarted";

// Ad pacing.
inline constexpr const char* AdsCounter = "AdsCounter";
inline constexpr const char* AdTry = "AdTry";

// Written, never read.
inline constexpr const char* Mode = "Mode";
inline constexpr const char* Weather = "Weather";
inline constexpr const char* MAP = "MAP";
inline constexpr const char* DOB = "DOB";
inline constexpr const char* Name = "Name";
inline constexpr const char* Rate = "Rate";

// The string that marks an owned bus.
inline constexpr const char* Unlocked = "Unlocked";
inline constexpr const char* Locked = "Locked";

} // namespace SavedKeys
} // namespace citybus
