#pragma once

#include <filesystem>
#include <string>

namespace citybus {

// The OpenAL Soft settings the game's sound is tuned for: the device mixes in periods of 512
// frames, three of them queued (about 35 ms at 44.1 kHz). OpenAL Soft takes these only from a
// settings file, so the game writes one for its own process and points ALSOFT_CONF at it, once,
// before its first OpenAL call. A user's own ALSOFT_CONF is left alone.
class AlsoftConfig {
public:
  static constexpr int kPeriodSize = 512;
  static constexpr int kPeriods = 3;
  static constexpr const char* kFileName = "alsoft.conf";
  static constexpr const char* kVariable = "ALSOFT_CONF";

  static std::string Text();

  // Returns the settings file now in force: the user's, the one written to folder, or an empty
  // path when folder could not be written (logged; OpenAL Soft then keeps its defaults).
  static std::filesystem::path Apply(const std::filesystem::path& folder);
};

} // namespace citybus
