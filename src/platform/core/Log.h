#pragma once

#include <filesystem>
#include <memory>
#include <spdlog/spdlog.h>
#include <string>

namespace citybus {

// The game's log: one line per event with its level and subsystem, to stderr and, once a data
// folder is known, to <data-dir>/citybus.log.
class Log {
public:
  // Sets the level ("trace", "debug", "info", "warn", "error", "off") and, when filePath is not
  // empty, adds the log file. Returns false (and keeps logging to stderr) when the file cannot be
  // opened.
  static bool Configure(const std::string& level, const std::filesystem::path& filePath);
  static bool ParseLevel(const std::string& text, spdlog::level::level_enum& level);

  // The logger of one subsystem ("core", "prefs", "boot", ...), made on first use.
  static std::shared_ptr<spdlog::logger> For(const std::string& subsystem);

  // Game-level debug text, written as it stands under the "game" subsystem.
  static void Game(const std::string& text);
};

} // namespace citybus
