// Automation scripts driving the real program, headless and in a window under Xvfb.
#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// The title counts presses of the horn, which makes the rule visible: a press counts when the
// finger lifts on the button. The tap gives 1, holding for ten frames leaves it at 1, and the
// release gives 2. Finger 7 goes down on the horn but lifts at 0.5 0.5, so the count stays at 2.
// The last number of the Steer line is a tolerance: the stored 1 is 0.03 away from 0.97, within
// 0.05.
constexpr const char* kFixtureWalk = R"(# the fixture's widgets, through the real touch routing
frames 5
expect scene 3
expect text Canvas/Title "Fixture: route 1"
expect inactive Canvas/Paused
tap Canvas/Horn
expect text Canvas/Title "Horn pressed 1"
press Canvas/Horn
frames 10
expect text Canvas/Title "Horn pressed 1"
release Canvas/Horn
expect text Canvas/Title "Horn pressed 2"
# a finger that slides off the button before it lifts does not press it
touch down 7 0.08 0.9
frames 1
touch move 7 0.5 0.5
frames 1
touch up 7
frames 2
expect text Canvas/Title "Horn pressed 2"
expect pref Coins 500
expect pref CameFromScene 0
expect pref Steer 0.97 0.05
expect interactable Canvas/Horn
dump-ui
quit
)";

// Runs the program on the script in a new data folder, so no preferences carry over from one run
// to the next. The file name walk.txt matters because the expected messages quote it. The fixed
// step of 0.02 seconds keeps a run's timing independent of the machine's speed.
ProgramResult RunScript(const std::string& text, bool windowed) {
  TempDir data;
  const auto script = data.Path() / "walk.txt";
  WriteFile(script, text);
  ProgramOptions options;
  std::vector<std::string> args = {"--data-dir", data.Path().string(), "--scene",    "Fixture",
                                   "--script",   script.string(),      "--fixed-dt", "0.02"};
  if (windowed) {
    options.wrapper = "xvfb-run";
    // LeakSanitizer makes a leaking process exit with a failure code, which would hide the
    // script's own result in a windowed run. Builds without the sanitizer ignore the variable.
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  } else {
    args.insert(args.begin(), "--headless");
  }
  return RunProgram(args, options);
}

bool HaveXvfb() {
  // The shell's command -v exits with 0 when it finds the program; its output is thrown away.
  return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

TEST(AutomationRunTest, AWalkThroughTheFixturePassesHeadlessAndWindowed) {
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "headless");
    // GTEST_SKIP returns from the test. The headless pass comes first in the loop, so it has
    // already been checked when a machine without Xvfb skips the rest.
    if (windowed && !HaveXvfb()) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    const ProgramResult run = RunScript(kFixtureWalk, windowed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // dump-ui writes tab-separated columns: the path, whether the widget is active, and whether it
    // can be used, with a dash for Paused.
    EXPECT_THAT(run.out, HasSubstr("Canvas/Horn\tactive\tinteractable\t"));
    EXPECT_THAT(run.out, HasSubstr("Canvas/Paused\tinactive\t-\t"));
  }
}

TEST(AutomationRunTest, AFailingLineStopsTheRunWithItsNumber) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"frames 5\ntap Canvas/Paused\n", "walk.txt:2: tap Canvas/Paused: the widget is inactive"},
      {"frames 5\n\ntap Canvas/Horn/Text\n",
       "walk.txt:3: tap Canvas/Horn/Text: the widget is covered by Canvas/Horn"},
      {"frames 5\ntap Canvas/Nowhere\n", "walk.txt:2: tap Canvas/Nowhere: no such widget"},
      {"frames 5\nexpect text Canvas/Title \"Something else\"\n",
       "walk.txt:2: expect text Canvas/Title Something else: the text is \"Fixture: route 1\""},
      {"frames 5\nexpect scene 2\n", "walk.txt:2: expect scene 2: the active scene is 3"},
      {"frames 5\nexpect pref Coins 7\n", "walk.txt:2: expect pref Coins 7: it holds 500"},
      {"frames 5\nexpect locked Canvas/Horn\n",
       "walk.txt:2: expect locked Canvas/Horn: it is interactable"},
      {"frames 5\nexpect interactable Canvas/Title\n",
       "walk.txt:2: expect interactable Canvas/Title: no button there"},
      {"frames 5\nexpect pref Steer 0.9 0.05\n",
       "walk.txt:2: expect pref Steer 0.9 0.05: it holds 1"},
      {"frames 5\nrelease Canvas/Horn\n",
       "walk.txt:2: release Canvas/Horn: the widget is not pressed"},
      {"frames 5\nsmash Canvas/Horn\n", "walk.txt:2: unknown command \"smash\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ProgramResult run = RunScript(c.script, false);
    // A script that fails ends the program with 3, which sets it apart from the 1 given for a
    // refused command line.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

// A picture asked for right before the end is written before the run ends; one that cannot be
// written fails the run like any line that does not hold.
TEST(AutomationRunTest, AScreenshotRightBeforeQuitIsWrittenAndAFailedOneFailsTheRun) {
  if (!HaveXvfb()) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  TempDir pictures;
  const std::string written = (pictures.Path() / "last.png").string();
  {
    // The frames 100 after quit must not run: the log has to say that the run stopped after 5
    // frames. The picture therefore has to be finished without the script asking for more frames.
    const ProgramResult run =
        RunScript("frames 5\nscreenshot " + written + "\nquit\nframes 100\n", true);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const testing::Picture picture = testing::Picture::Load(written);
    // An ASSERT, because the sizes below mean nothing if the picture did not load.
    ASSERT_TRUE(picture.Loaded()) << run.err;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    EXPECT_THAT(run.err, HasSubstr("stopped after 5 frames"));
  }
  {
    const ProgramResult run = RunScript("frames 5\nscreenshot " + written + "\n", true);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(testing::Picture::Load(written).Loaded()) << "a screenshot as the last line";
  }
  // The parent folder does not exist, so the file cannot be created there.
  const std::string unwritable = (pictures.Path() / "no-such-folder/shot.png").string();
  const ProgramResult run = RunScript("frames 5\nscreenshot " + unwritable + "\nquit\n", true);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, HasSubstr("walk.txt:2: screenshot " + unwritable +
                                 ": cannot write the screenshot " + unwritable));
  // The program must not create the missing folder to get its picture written.
  EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST(AutomationRunTest, AScreenshotInAHeadlessRunFailsTheRun) {
  TempDir pictures;
  const std::string file = (pictures.Path() / "shot.png").string();
  // Without a window there is nothing to capture, so this run needs no Xvfb and the test is not
  // skipped on machines that lack it.
  const ProgramResult run = RunScript("frames 5\nscreenshot " + file + "\nquit\n", false);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err,
              HasSubstr("walk.txt:2: screenshot " + file + ": no window to take a screenshot of"));
}

} // namespace
} // namespace citybus
