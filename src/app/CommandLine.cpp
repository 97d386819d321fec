/*
 * Declares the options to CLI11, parses argv into an Options and reports the outcome as data
 * instead of exiting. Most options are written straight into Options by the parser. The five
 * numeric ones and the window size are first held as text: the numbers are converted by
 * CheckNumbers after a successful parse, the window size by a second scan of text its validator
 * has passed. Help, version and errors arrive as exceptions and become an exit code with a
 * message; with no exit code set, the program goes on.
 */
#include "app/CommandLine.h"

#include "platform/core/Log.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace citybus {
namespace {

// The --memory-mb rule text spells this limit out as 1048576, so the two have to change together.
constexpr long long kMaxMemoryMb = 1 << 20; // a terabyte

// A whole number written in plain decimal digits, all of the text.
template <typename T> std::optional<T> WholeNumber(const std::string& text) {
  // from_chars skips no spaces and takes no plus sign. Text such as "12x" stops at the x, short of
  // the end, and a value too large for T sets the error; both give nothing.
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> FiniteNumber(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars also reads "inf" and "nan" as doubles, which is why a successful conversion still
  // has to pass isfinite.
  if (text.empty() || error != std::errc() || at != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The numbers of the command line, taken as text and checked here so that every refusal is a
// sentence rather than a parser's range.
struct NumberOption {
  const char* name;
  // Stays empty when the option is not given, and CheckNumbers then skips the entry, leaving the
  // default in Options.
  std::optional<std::string> text;
  const char* rule; // what the option must be, as the refusal says it
  // Converts the text, writes it to Options and returns whether the rule holds. Some entries write
  // before judging, so after a refusal the Options value is not to be used.
  std::function<bool(const std::string&, Options&)> store;
};

// The order matters: ParseCommandLine picks these entries by index, 0 for --seed up to 4 for
// --memory-mb, so a new entry belongs at the end.
std::vector<NumberOption> NumberOptions() {
  return {
      {"--seed", std::nullopt, "a whole number from 0 to 18446744073709551615",
       [](const std::string& text, Options& o) {
         const auto value = WholeNumber<std::uint64_t>(text);
         o.seed = value.value_or(o.seed);
         return value.has_value();
       }},
      {"--fixed-dt", std::nullopt, "a number of seconds above 0 and at most 1",
       [](const std::string& text, Options& o) {
         const auto value = FiniteNumber(text);
         o.fixedDt = value;
         return value && *value > 0.0 && *value <= 1.0;
       }},
      {"--frames", std::nullopt, "a whole number of frames, 0 or more",
       [](const std::string& text, Options& o) {
         o.frames = WholeNumber<long long>(text);
         return o.frames && *o.frames >= 0;
       }},
      {"--seconds", std::nullopt, "a number of seconds, 0 or more",
       [](const std::string& text, Options& o) {
         o.seconds = FiniteNumber(text);
         return o.seconds && *o.seconds >= 0.0;
       }},
      {"--memory-mb", std::nullopt, "a whole number of megabytes from 1 to 1048576",
       [](const std::string& text, Options& o) {
         const auto value = WholeNumber<long long>(text);
         // Checked as a long long, so that a number too big for int is refused here and the cast
         // below cannot lose anything.
         if (!value || *value < 1 || *value > kMaxMemoryMb) {
           return false;
         }
         o.memoryMb = static_cast<int>(*value);
         return true;
       }},
  };
}

// The first number that does not hold, as one sentence; empty when all do.
std::string CheckNumbers(std::vector<NumberOption>& numbers, Options& o) {
  for (NumberOption& number : numbers) {
    if (number.text && !number.store(*number.text, o)) {
      return std::string(number.name) + " must be " + number.rule + " (not '" + *number.text + "')";
    }
  }
  return {};
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Options& o = parsed.options;
  CLI::App app{"citybus: drive a city bus through day, night and snow.", "citybus"};
  app.set_version_flag("--version", std::string("citybus ") + CITYBUS_VERSION);
  app.add_flag("--headless", o.headless, "Run without a window or sound device");
  app.add_option("--data-dir", o.dataDir,
                 "Folder for saves and logs (default $XDG_DATA_HOME/citybus)");
  // The parser keeps references to the text fields in this vector, so it must neither grow nor go
  // away before app.parse has run.
  std::vector<NumberOption> numbers = NumberOptions();
  const auto number = [&](std::size_t i, const char* help) {
    return app.add_option(numbers[i].name, numbers[i].text, help);
  };
  number(0, "Seed of the game's randomness (0 to 18446744073709551615)");
  number(1, "Seconds per frame, above 0 and at most 1 (headless default 1/60)");
  auto* frames = number(2, "Quit after N frames");
  // Giving both limits is a parse error, so at most one of frames and seconds is set.
  number(3, "Quit after S seconds of game clock")->excludes(frames);
  number(4, "Pretend the device has N MB of memory");
  app.add_flag("--offline", o.offline, "Make the internet unreachable");
  // A CLI11 check returns an empty string to accept and the error text to refuse. The parsed level
  // is dropped here; Options keeps the name.
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
      ->check([](const std::string& text) {
        spdlog::level::level_enum level;
        return Log::ParseLevel(text, level) ? std::string() : "unknown log level " + text;
      });
  app.add_flag("--dump-prefs", o.dumpPrefs, "Print every saved key and exit");
  app.add_flag("--level-report", o.levelReport,
               "Print each pick-and-drop level's stations, route length, par and time, and exit");
  app.add_option("--scene", o.scene, "After the boot, go to this scene (build index or name)");
  app.add_option("--script", o.script,
                 "Run an automation script, then quit (exit 3 on a failing line)")
      ->check(CLI::ExistingFile);
  app.add_option("--weather", o.weather,
                 "The weather of the world viewer and the look test: day, night or snow")
      ->check(CLI::IsMember({"day", "night", "snow"}));
  app.add_flag("--test-world", o.testWorld,
               "Drive on the small test world instead of the city and the highway");
  app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG before quitting");
  std::string window;
  app.add_option("--window-size", window, "The window's size in pixels, WxH (default 1280x720)")
      ->check([](const std::string& text) {
        int w = 0;
        int h = 0;
        char x = 0;
        char rest = 0;
        // The fourth field exists to catch trailing text: "800x600" fills three fields and passes,
        // "800x600a" fills four and "800x" only two, so both are refused.
        const bool ok = std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x' &&
                        w >= 320 && h >= 240 && w <= 7680 && h <= 4320;
        return ok ? std::string() : "expected WxH, from 320x240 to 7680x4320";
      });
  app.add_option("--quality", o.quality, "Graphics quality level 0..5, whatever the device")
      ->check(CLI::Range(0, 5));
  app.add_option("--frame-stats", o.frameStats,
                 "Write FRAME_MS GAME_CPU_MS DRAW_CALLS TRIANGLES for each frame to FILE");
  try {
    app.parse(argc, argv);
    // Reached only when the parse itself did not throw, and only the first bad number is reported.
    if (const std::string problem = CheckNumbers(numbers, o); !problem.empty()) {
      parsed.exitCode = 1;
      parsed.message = "citybus: " + problem;
    }
    if (!window.empty()) {
      char x = 0;
      // Needs no result check, because the option's validator has already accepted this text.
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
