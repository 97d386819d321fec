#include "app/CommandLine.h"

#include "platform/core/Log.h"

#include <CLI/CLI.hpp>
#include <cstdio>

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
  std::string window;
  app.add_option("--window-size", window, "The window's size in pixels, WxH (default 1280x720)")
      ->check([](const std::string& text) {
        int w = 0;
        int h = 0;
        char x = 0;
        char rest = 0;
        const bool ok = std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x' &&
                        w >= 320 && h >= 240 && w <= 7680 && h <= 4320;
        return ok ? std::string() : "expected WxH, from 320x240 to 7680x4320";
      });
  try {
    app.parse(argc, argv);
    if (!window.empty()) {
      char x = 0;
      std::sscanf(window.c_str(), "%d%c%d", &o.windowWidth, &x, &o.windowHeight);
    }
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
