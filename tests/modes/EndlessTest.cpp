// The endless cruise's run controller: the loading bar, and its ways out through the real
// program.
#include "modes/Endless.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/ProgramRun.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace citybus {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

TEST(EndlessTest, TheBarIsFullAtNineTenthsAndTheTextJumpsToAHundred) {
  const struct {
    float progress;
    float fill;
    const char* text;
    // True from nine tenths on, when the caller may let the loaded scene take over.
    bool activates;
  } cases[] = {{0.0f, 0.0f, "0%", false},
               {0.45f, 0.5f, "45%", false},
               {0.89f, 0.89f / 0.9f, "89%", false},
               {0.9f, 1.0f, "100%", true},
               {1.0f, 1.0f, "100%", true}};
  // Below nine tenths the fill is progress divided by 0.9 while the text shows the raw progress,
  // so 0.45 gives a half-full bar labelled 45%. From 0.9 both read as finished.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    Image bar;
    Label text;
    EXPECT_EQ(Endless::ShowProgress(c.progress, &bar, &text), c.activates);
    EXPECT_NEAR(bar.fillAmount, c.fill, 1e-5f);
    EXPECT_EQ(text.text, c.text);
  }
}

class CruiseRunTest : public ::testing::Test {
protected:
  // Seeds the preferences, writes the script beside them and runs the program on that folder to
  // the end. The inner block drops the store before the program opens the same file. With
  // fromTheMenu the scene argument is left out, and the script has to reach the cruise by itself.
  ProgramResult Play(const std::string& script, bool fromTheMenu = false) {
    {
      auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
      prefs->SetInt("FirstTimePlay", 1);
      prefs->Save();
    }
    const auto file = data.Path() / "cruise.txt";
    WriteFile(file, script);
    std::vector<std::string> args{"--headless", "--data-dir",  data.Path().string(),
                                  "--script",   file.string(), "--fixed-dt",
                                  "0.05"};
    if (!fromTheMenu) {
      args.insert(args.end(), {"--scene", "Cruise"});
    }
    return RunProgram(args);
  }
  // How many times the boot scene ran: each boot reports the app's version first.
  int Boots() const {
    // One JSON object per line. If the file cannot be opened the loop does not run and the count
    // is 0.
    std::ifstream in(data.Path() / "analytics.jsonl");
    std::string version;
    int boots = 0;
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json event = nlohmann::json::parse(line);
      if (event["kind"] != "custom") {
        continue;
      }
      // The first custom event's name is taken as the version, so no version string is written
      // into the test. Later custom events count only when they carry that same name.
      if (version.empty()) {
        version = event["name"];
      }
      boots += event["name"] == version ? 1 : 0;
    }
    return boots;
  }
  // Shared by Play and Boots. Each test gets its own fixture, so events of one test are not
  // counted in another.
  TempDir data;
};

TEST_F(CruiseRunTest, TheCruisePausesAndItsMenuButtonGoesThroughTheBootToTheMenu) {
  const ProgramResult run = Play(R"(wait 2
expect scene 8
expect active Highway
expect active Canvas/ControlCanvas
expect inactive Canvas/GameCanvas/PausePanel
key down Up
wait 3
key up Up
expect interactable Canvas/ControlCanvas/Pause
tap Canvas/ControlCanvas/Pause
frames 2
expect active Canvas/GameCanvas/PausePanel
expect inactive Canvas/ControlCanvas
tap Canvas/GameCanvas/PausePanel/Resume
frames 2
expect inactive Canvas/GameCanvas/PausePanel
wait 0.3
expect active Canvas/ControlCanvas
tap Canvas/ControlCanvas/Pause
frames 2
tap Canvas/GameCanvas/PausePanel/Menu
frames 1
expect active Canvas/GameCanvas/Loading
wait 3
# through the boot, which goes on to the menu this time, not to the cruise
expect scene 1
expect active Canvas/MainMenuPanel
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // One boot at the program's start and one on the way from the pause menu back to the main menu.
  EXPECT_EQ(Boots(), 2);
}

TEST_F(CruiseRunTest, RestartReloadsTheCruiseBehindTheBar) {
  // The scene number is 8 before and after, so it cannot show the reload by itself. The loading
  // panel in between, and the closed pause panel afterwards, do.
  const ProgramResult run = Play(R"(wait 2
expect scene 8
tap Canvas/ControlCanvas/Pause
frames 2
tap Canvas/GameCanvas/PausePanel/Restart
frames 1
expect active Canvas/GameCanvas/Loading
wait 3
expect scene 8
expect inactive Canvas/GameCanvas/Loading
expect inactive Canvas/GameCanvas/PausePanel
expect active Canvas/ControlCanvas
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(CruiseRunTest, TheModeSelectionsCruiseButtonLoadsTheCruise) {
  const ProgramResult run = Play(R"(frames 40
expect scene 1
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/Cruise
frames 1
expect active Canvas/LoadingPanel
wait 3
expect scene 8
expect active Canvas/ControlCanvas
quit
)",
                                 true);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

} // namespace
} // namespace citybus
