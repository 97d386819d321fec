// What the program prints: the game's own lines, one per problem, and none of its libraries'.
#include "support/ProgramRun.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

bool HaveXvfb() {
  return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

int LinesWith(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    count += line.find(part) != std::string::npos ? 1 : 0;
  }
  return count;
}

TEST(ProgramOutputTest, TheLogSaysWhichBuildIsRunning) {
  TempDir data;
  const ProgramResult run =
      RunProgram({"--headless", "--frames", "3", "--data-dir", data.Path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The tests run the sanitizer build.
  EXPECT_THAT(run.err, HasSubstr("(Debug build, with the address and undefined-behaviour "
                                 "sanitizers)"));
  EXPECT_THAT(testing::ReadFile(data.Path() / "citybus.log"), HasSubstr("Debug build"));
}

// With no card to open, ALSA and OpenAL Soft each print their own errors; the player sees the
// game's one line, and the libraries' words are kept in the log at debug level.
TEST(ProgramOutputTest, NoSoundDeviceIsOneLineOfTheGamesOwn) {
  if (!HaveXvfb()) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  TempDir data;
  const auto conf = data.Path() / "no-card.conf";
  WriteFile(conf, "[general]\ndrivers = alsa\n[alsa]\ndevice = hw:CARD=NoSuchCard\n");
  ProgramOptions options;
  options.wrapper = "xvfb-run";
  options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}, {"ALSOFT_CONF", conf.string()}};
  const ProgramResult run = RunProgram(
      {"--frames", "5", "--data-dir", data.Path().string(), "--log-level", "info"}, options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LinesWith(run.err, "no audio device"), 1) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("ALSA lib")));
  EXPECT_THAT(run.err, Not(HasSubstr("AL lib")));
  EXPECT_THAT(run.err, HasSubstr("stopped after 5 frames"));
}

TEST(ProgramOutputTest, ADisplayThatCannotOpenIsOneLineNamingIt) {
  TempDir data;
  ProgramOptions options;
  // SDL's D-Bus connection keeps a few bytes when the video start fails.
  options.environment = {{"DISPLAY", ":97"},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"SDL_VIDEODRIVER", std::nullopt},
                         {"XDG_RUNTIME_DIR", std::nullopt},
                         {"ASAN_OPTIONS", "detect_leaks=0"}};
  const ProgramResult run =
      RunProgram({"--frames", "3", "--data-dir", data.Path().string()}, options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err,
              ::testing::MatchesRegex("citybus: the display :97: [^\n]+--headless[^\n]*\n"))
      << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("XDG_RUNTIME_DIR")));
}

TEST(ProgramOutputTest, ALogFileTheDiskRefusesIsSaidOnceAndTheRunGoesOn) {
  TempDir data;
  std::filesystem::create_symlink("/dev/full", data.Path() / "citybus.log");
  const ProgramResult run = RunProgram(
      {"--headless", "--frames", "60", "--data-dir", data.Path().string(), "--log-level", "debug"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LinesWith(run.err, "cannot write the log file"), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr((data.Path() / "citybus.log").string()));
  EXPECT_THAT(run.err, HasSubstr("active scene 1")) << "the log goes on to stderr";
}

} // namespace
} // namespace citybus
