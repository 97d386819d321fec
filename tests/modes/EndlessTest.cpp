// The endless cruise's run controller: the loading bar, and its ways out through the real
// program.
#include "modes/Endless.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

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
    bool activates;
  } cases[] = {{0.0f, 0.0f, "0%", false},
               {0.45f, 0.5f, "45%", false},
               {0.89f, 0.89f / 0.9f, "89%", false},
               {0.9f, 1.0f, "100%", true},
               {1.0f, 1.0f, "100%", true}};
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
  ProgramResult Play(const std::string& script) {
    {
      auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
      prefs->SetInt("FirstTimePlay", 1);
      prefs->SetInt("CameFromScene", 4);
      prefs->Save();
    }
    const auto file = data.Path() / "cruise.txt";
    WriteFile(file, script);
    return RunProgram({"--headless", "--data-dir", data.Path().string(), "--script", file.string(),
                       "--fixed-dt", "0.05", "--scene", "Cruise"});
  }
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
# the boot ran again: it writes CameFromScene 0, and goes on to the menu, not the cruise
expect scene 1
expect pref CameFromScene 0
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(CruiseRunTest, RestartReloadsTheCruiseBehindTheBar) {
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

} // namespace
} // namespace citybus
