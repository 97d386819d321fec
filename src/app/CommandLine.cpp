#include "app/CommandLine.h"

#include "platform/core/Log.h"

#include <CLI/CLI.hpp>

namespace citybus {

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Options& o = parsed.options;
  CLI::App app{"citybus: drive a city bus through day, night and snow.", "citybus"};
  app.set_version_flag("--version", std::string("citybus ") + CITYBUS_VERSION);
  app.add_flag("--headless", o.headless, "Run without a window or sound device");
  app.add_option("--data-dir", o.dataDir,
                 "Folder for saves and logs (default $XDG_DATA_HOME/citybus)");
  app.add_option("--seed", o.seed, "Seed of the game's randomness");
  app.add_option("--fixed-dt", o.fixedDt, "Seconds per frame (headless default 1/60)")
      ->check(CLI::Range(0.0001, 1.0));
  auto* frames =
      app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", o.seconds, "Quit after S seconds of game clock")
      ->check(CLI::NonNegativeNumber)
      ->excludes(frames);
  app.add_option("--memory-mb", o.memoryMb, "Pretend the device has N MB of memory")
      ->check(CLI::PositiveNumber);
  app.add_flag("--offline", o.offline, "Make the internet unreachable");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
      ->check([](const std::string& text) {
        spdlog::level::level_enum level;
        return Log::ParseLevel(text, level) ? std::string() : "unknown log level " + text;
      });
  app.add_flag("--dump-prefs", o.dumpPrefs, "Print every saved key and exit");
  app.add_option("--scene", o.scene, "After the boot, go to this scene (build index or name)");
  app.add_option("--script", o.script,
                 "Run an automation script, then quit (exit 3 on a failing line)")
      ->check(CLI::ExistingFile);
  app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG before quitting");
  app.add_option("--quality", o.quality, "Graphics quality level 0..5, whatever the device")
      ->check(CLI::Range(0, 5));
  app.add_option("--frame-stats", o.frameStats,
                 "Write FRAME_MS GAME_CPU_MS DRAW_CALLS TRIANGLES for each frame to FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.exitCode = 0;
    parsed.message = app.help();
  } catch (const CLI::CallForVersion&) {
    parsed.exitCode = 0;
    parsed.message = std::string("citybus ") + CITYBUS_VERSION + "\n";
  } catch (const CLI::ParseError& e) {
    parsed.exitCode = 1;
    parsed.message = std::string("citybus: ") + e.what() + " (see --help)";
  }
  return parsed;
}

} // namespace citybus
