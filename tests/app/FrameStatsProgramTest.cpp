// --frame-stats and --quality as the program takes them.
#include "support/ProgramRun.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;

// These requests must stop the program with a single message, before any stats file is made.
TEST(FrameStatsProgramTest, BadQualityOrStatsRequestsGetOneLineAndStatusOne) {
  TempDir data;
  // The option under test sits at index 3 and its value at index 4, which the trace prints. The
  // values are a number too high, one too low, a word, and a stats file asked of a headless run.
  const std::vector<std::string> cases[] = {
      {"--headless", "--frames", "3", "--quality", "6"},
      {"--headless", "--frames", "3", "--quality", "-1"},
      {"--headless", "--frames", "3", "--quality", "high"},
      {"--headless", "--frames", "3", "--frame-stats", (data.Path() / "f.txt").string()},
  };
  // The arguments are copied because the table is const and each run appends its own data folder.
  // Appending at the end leaves indexes 3 and 4 in place.
  for (std::vector<std::string> args : cases) {
    SCOPED_TRACE(args[3] + " " + args[4]);
    args.insert(args.end(), {"--data-dir", data.Path().string()});
    const ProgramResult run = RunProgram(args);
    EXPECT_EQ(run.exitCode, 1);
    // The pattern has to match the whole text, so a second line or a missing final newline fails
    // it.
    EXPECT_THAT(run.err, ::testing::MatchesRegex("citybus: [^\n]+\n")) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "f.txt"));
}

// Each test gets its own options and data folder, and a skip in SetUp keeps its body from running.
class WindowedStatsTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    options.wrapper = "xvfb-run";
    options.xvfbScreen = "1280x720x24";
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  }
  ProgramOptions options;
  TempDir data;
};

// Every frame shown gets its line; the fixture's 3D and its interface both count, and on this
// machine's software renderer the level is capped, saying so.
TEST_F(WindowedStatsTest, EachFrameShownIsOneLineOfFourFigures) {
  const std::filesystem::path file = data.Path() / "frames.txt";
  const ProgramResult run = RunProgram({"--data-dir", data.Path().string(), "--scene", "Fixture",
                                        "--frames", "40", "--frame-stats", file.string()},
                                       options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(testing::ReadFile(file));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    std::istringstream fields(line);
    double frameMs = -1;
    double cpuMs = -1;
    long long drawCalls = -1;
    long long triangles = -1;
    std::string extra;
    // A malformed line ends the test at once, since its figures would mean nothing to the checks
    // below.
    ASSERT_TRUE(fields >> frameMs >> cpuMs >> drawCalls >> triangles) << line;
    // Reading a fifth field must fail, which holds the line to exactly four.
    EXPECT_FALSE(fields >> extra) << line;
    EXPECT_GT(frameMs, 0.0) << line;
    EXPECT_GE(cpuMs, 0.0) << line;
    // The first five lines are held only to the format and the times, because the scene may not be
    // drawn yet.
    if (count > 5) { // the fixture scene is up: its bus, ground and sky, and the widgets
      EXPECT_GT(drawCalls, 3) << line;
      EXPECT_GT(triangles, 100) << line;
    }
  }
  // An empty file would skip the loop and pass all its checks, so the count is tested separately.
  EXPECT_GE(count, 40);
  // The cap is checked only when the log names this renderer; on other machines the test ends with
  // the line count.
  if (run.err.find("llvmpipe") != std::string::npos) {
    EXPECT_THAT(run.err, HasSubstr("quality level 2 (the game asked for 5, capped at 2: software "
                                   "renderer llvmpipe"));
  }
}

// Level 4 lies above the cap of 2 that software rendering gets, so seeing 4 there shows that the
// option won.
TEST_F(WindowedStatsTest, QualityOnTheCommandLineWinsOverTheRenderersCap) {
  const ProgramResult chosen =
      RunProgram({"--data-dir", data.Path().string(), "--frames", "5", "--quality", "4"}, options);
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(chosen.err, HasSubstr("quality level 4 (chosen by --quality)"));
}

// Checked before any window opens.
TEST(FrameStatsProgramTest, AStatsFileThatCannotBeWrittenStopsTheStart) {
  // No virtual display is used here. A missing display would also end with status one, so the
  // pattern below requires the message to start with the option's name.
  TempDir data;
  const ProgramResult refused =
      RunProgram({"--data-dir", data.Path().string(), "--frames", "5", "--frame-stats",
                  (data.Path() / "no" / "such" / "dir.txt").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, ::testing::MatchesRegex("citybus: --frame-stats [^\n]+\n"))
      << refused.err;
}

} // namespace
} // namespace citybus
