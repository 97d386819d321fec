#pragma once

#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace citybus::testing {

// The city from one named viewpoint in each of the three looks, taken by the game itself in a
// 1280x720 window under Xvfb, keyed by look, with what each run wrote to stderr.
struct CityLookShots {
  std::map<std::string, Picture> pictures;
  std::map<std::string, std::string> logs;

  void Take(const std::string& view) {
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

  // Every look was drawn, at the window's size.
  ::testing::AssertionResult AllDrawn(int width, int height) const {
    for (const char* look : {"day", "night", "snow"}) {
      const auto found = pictures.find(look);
      if (found == pictures.end() || !found->second.Loaded()) {
        return ::testing::AssertionFailure()
               << look << " was not drawn:\n"
               << (logs.count(look) != 0 ? logs.at(look) : std::string());
      }
      if (found->second.width != width || found->second.height != height) {
        return ::testing::AssertionFailure()
               << look << " is " << found->second.width << "x" << found->second.height;
      }
    }
    return ::testing::AssertionSuccess();
  }
};

} // namespace citybus::testing
