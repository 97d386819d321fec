#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace citybus {

// What the player or a test asked for on the command line.
struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::uint64_t seed = 1;
  // Real time per frame in headless runs (and in windowed runs when given).
  std::optional<double> fixedDt;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::optional<int> memoryMb;
  bool offline = false;
  std::string logLevel = "info";
  bool dumpPrefs = false;
  // Print one line per pick-and-drop level: ENTRY STATIONS ROUTE_M PAR_S LEVEL_TIME_S.
  bool levelReport = false;
  // Development and tests: go on from the boot to this scene (a build index or a name).
  std::optional<std::string> scene;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> screenshot;
  // The window's size in pixels, "WxH" (default 1280x720).
  int windowWidth = 1280;
  int windowHeight = 720;
  // The world viewer's look: "day", "night" or "snow".
  std::string weather = "day";
  // The drive runs on the small test world instead of the city and the highway.
  bool testWorld = false;
  // The graphics quality level the player chose (0..5), over the game's and the renderer's.
  std::optional<int> quality;
  // One line per frame shown: FRAME_MS GAME_CPU_MS DRAW_CALLS TRIANGLES.
  std::optional<std::filesystem::path> frameStats;
};

// Parses the arguments. When the program should stop at once (--help, --version or bad
// arguments), `exitCode` is set and `message` holds what to print (to stdout on success, as one
// line to stderr on failure).
struct ParsedCommandLine {
  Options options;
  std::optional<int> exitCode;
  std::string message;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

} // namespace citybus
