#pragma once

#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <map>
#include <string>

namespace citybus::testing {

// The city from one named viewpoint in each of the three looks, taken by the game itself in a
// 1280x720 window under Xvfb, keyed by look; what each run wrote to stderr goes into logs.
inline void ShootCityLooks(const std::string& view, std::map<std::string, Picture>& pictures,
                           std::map<std::string, std::string>& logs) {
  TempDir dir;
  const auto script = dir.Path() / (view + ".txt");
  for (const char* look : {"day", "night", "snow"}) {
    const std::string file = (dir.Path() / (std::string(look) + ".png")).string();
    WriteFile(script,
              "wait 1\nview " + view + "\nframes 3\nscreenshot " + file + "\nframes 2\nquit\n");
    ProgramOptions options;
    options.wrapper = "xvfb-run";
    options.xvfbScreen = "1280x720x24";
    // One cache for the three runs: the first bakes, the others load.
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"},
                           {"XDG_CACHE_HOME", (dir.Path() / "cache").string()}};
    const ProgramResult run =
        RunProgram({"--data-dir", dir.Path().string(), "--scene", "City", "--weather", look,
                    "--fixed-dt", "0.1", "--script", script.string()},
                   options);
    logs[look] = run.err;
    pictures.emplace(look, Picture::Load(file));
  }
}

} // namespace citybus::testing
