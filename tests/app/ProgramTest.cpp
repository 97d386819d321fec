/*
 * Runs the built program as a separate process and judges it by its exit status, its output and
 * the files it leaves in a temporary data folder. Most tests boot the game headless into the menu,
 * then read the save back through a second process that dumps it as text. One expected dump serves
 * the first boot, a repeated boot and a start after a damaged save, so a change to the first-run
 * values must be made there. The remaining tests cover refused command lines, the help text and a
 * windowed run.
 */
#include "support/ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// The boot's first-run values, and what the menu writes when it first opens: the shown tutorial,
// the placeholder profile and, as the program ends, the garage view.
constexpr const char* kFirstRunDump = "AmbientVol\tfloat\t0.5\n"
                                      "BusFxVol\tfloat\t0.5\n"
                                      "ButtonVol\tfloat\t0.5\n"
                                      "CameFromScene\tint\t0\n"
                                      "CheckPoint_LevelsUnlocked_s\tint\t1\n"
                                      "Coins\tint\t500\n"
                                      "CompleteChallenges\tint\t1\n"
                                      "DOB\tstring\t1990/1/1\n"
                                      "EngineVol\tfloat\t0.5\n"
                                      "FirstTimePlay\tint\t1\n"
                                      "FreeMode\tint\t1\n"
                                      "GameStarted\tint\t1\n"
                                      "HighWayMode\tint\t0\n"
                                      "LevelsUnlocked_night\tint\t1\n"
                                      "LevelsUnlocked_s\tint\t1\n"
                                      "LevelsUnlocked_snow\tint\t1\n"
                                      "MusicVol\tfloat\t0.5\n"
                                      "Name\tstring\tRobin\n"
                                      "NightWeather\tint\t0\n"
                                      "Parking_LevelsUnlocked_s\tint\t1\n"
                                      "SnowWeather\tint\t0\n"
                                      "SoundEnabled\tint\t1\n"
                                      "Steer\tfloat\t1\n"
                                      "Traffic\tint\t1\n"
                                      "Vehicle0\tstring\tUnlocked\n"
                                      "distance\tfloat\t10\n"
                                      "rotationXAxis\tfloat\t20\n"
                                      "rotationYAxis\tfloat\t0\n";

// The run ends by itself after 300 frames, which must be enough to get from the boot to the menu.
ProgramResult Boot(const TempDir& data, const ProgramOptions& options = {}) {
  return RunProgram({"--headless", "--data-dir", data.Path().string(), "--frames", "300"}, options);
}

// This only returns the printed text, so a failed dump shows up as a mismatch where the result is
// compared.
std::string Dump(const TempDir& data) {
  return RunProgram({"--dump-prefs", "--data-dir", data.Path().string()}).out;
}

// SQLite may keep -wal and -shm files beside a database. They are left out so that the count is of
// damaged saves and not of their companions.
std::vector<std::filesystem::path> DamagedCopies(const TempDir& data) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      copies.push_back(entry.path());
    }
  }
  return copies;
}

TEST(ProgramTest, FirstBootSavesTheFirstRunValuesReportsTheVersionAndEndsInTheMenu) {
  TempDir data;
  const ProgramResult run = Boot(data);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("active scene 1 \"_MainMenu\""));
  // The whole text is compared, so an extra, missing or retyped key fails as surely as a wrong
  // value.
  EXPECT_EQ(Dump(data), kFirstRunDump);

  const ProgramResult version = RunProgram({"--version"});
  ASSERT_EQ(version.exitCode, 0);
  // Each line of this file is a JSON object of its own, and the version report must be the first.
  // An event named 1.2 would have to match a --version output of "citybus 1.2" and a newline.
  std::istringstream lines(ReadFile(data.Path() / "analytics.jsonl"));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  const nlohmann::json event = nlohmann::json::parse(line);
  EXPECT_EQ(event["kind"], "custom");
  EXPECT_EQ("citybus " + event["name"].get<std::string>() + "\n", version.out);
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "citybus.log"));
}

TEST(ProgramTest, ASecondBootKeepsWhatTheFirstSaved) {
  TempDir data;
  ASSERT_EQ(Boot(data).exitCode, 0);
  ASSERT_EQ(Boot(data).exitCode, 0);
  // Equal dumps show that the second boot did not hand out the starting values again: the coins
  // are still 500, not 1000.
  EXPECT_EQ(Dump(data), kFirstRunDump);
  EXPECT_TRUE(DamagedCopies(data).empty());
}

TEST(ProgramTest, ADamagedSaveIsKeptAsideAndTheGameStartsAfresh) {
  TempDir source;
  ASSERT_EQ(Boot(source).exitCode, 0);
  const std::string good = ReadFile(source.Path() / "prefs.sqlite3");
  // This makes sure that half of the file is still a sizeable fragment, distinct from the empty
  // case.
  ASSERT_GT(good.size(), 1024u);

  // The seed is fixed and the standard defines this generator's output, so the noise is the same
  // on every run.
  std::mt19937 random(5);
  std::string noise(4096, '\0');
  for (char& c : noise) {
    c = static_cast<char>(random());
  }
  const std::pair<const char*, std::string> cases[] = {
      {"random bytes", noise},
      {"a truncated store", good.substr(0, good.size() / 2)},
      {"empty", ""}};
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // A new folder for each case keeps the count of damaged copies at one.
    TempDir data;
    WriteFile(data.Path() / "prefs.sqlite3", bytes);
    const ProgramResult run = Boot(data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("damaged"));
    EXPECT_THAT(run.err, HasSubstr("active scene 1"));
    const auto copies = DamagedCopies(data);
    // This must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), bytes) << "the damaged file is kept as it was";
    EXPECT_EQ(Dump(data), kFirstRunDump);
  }
}

TEST(ProgramTest, DumpPrefsOnlyLooksAndReportsADamagedSaveWithoutMovingIt) {
  TempDir data;
  ASSERT_EQ(Boot(data).exitCode, 0);
  const auto file = data.Path() / "prefs.sqlite3";
  const std::string good = ReadFile(file);
  // The names go into a set because a directory is listed in no particular order.
  const auto listing = [&data] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  };
  // The listing is taken after the boot has ended, so any difference later comes from the dump.
  const std::set<std::string> before = listing();
  const ProgramResult dump = RunProgram({"--dump-prefs", "--data-dir", data.Path().string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.out, kFirstRunDump);
  // The contents are compared inside EXPECT_TRUE so that a failure does not print the whole binary
  // file.
  EXPECT_TRUE(ReadFile(file) == good) << "the save is read, never written";
  EXPECT_EQ(listing(), before) << "no journal or index files are made beside it";

  std::string damaged = good;
  // A SQLite file starts with a fixed 16-byte signature. The replacement is 16 characters long, so
  // the signature is destroyed while the length and all the later bytes stay the same.
  damaged.replace(0, 16, "not a database!!");
  WriteFile(file, damaged);
  const ProgramResult refused = RunProgram({"--dump-prefs", "--data-dir", data.Path().string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, ::testing::MatchesRegex("citybus: [^\n]*prefs.sqlite3 cannot be read: "
                                                   "[^\n]*; it is left as it is\n"));
  EXPECT_TRUE(DamagedCopies(data).empty()) << "only the game moves a damaged save aside";
  // The refusal must leave even the damaged bytes as they were, so that the game can still set
  // them aside later.
  EXPECT_TRUE(ReadFile(file) == damaged);

  // The folder named here does not exist, which counts as an empty save and not as an error.
  TempDir nowhere;
  const auto missing = nowhere.Path() / "none";
  const ProgramResult empty = RunProgram({"--dump-prefs", "--data-dir", missing.string()});
  EXPECT_EQ(empty.exitCode, 0) << "nothing saved yet";
  EXPECT_EQ(empty.out, "");
  EXPECT_FALSE(std::filesystem::exists(missing)) << "no folder is made just to look";
}

TEST(ProgramTest, AReadOnlyDataFolderLeavesTheGameRunningWithALoggedError) {
  TempDir data;
  ProgramOptions options;
  if (geteuid() == 0) {
    options.userId = 65534; // root ignores permission bits; nobody does not
  }
  // Everyone may list and enter the folder but nobody may create files in it, so the save, the log
  // and the analytics all fail to open.
  std::filesystem::permissions(data.Path(), std::filesystem::perms(0555));
  const ProgramResult run = Boot(data, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("error"));
  EXPECT_THAT(run.err, HasSubstr("active scene 1"));
  // Nothing may be left behind, not even a log.
  EXPECT_TRUE(std::filesystem::is_empty(data.Path()));
}

TEST(ProgramTest, CommandLineProblemsAndAMissingDisplayGetOneLineAndStatusOne) {
  TempDir data;
  // All three variables are cleared, since on a desktop any of them could let SDL start its video
  // and the last case would then not be refused.
  ProgramOptions noDisplay;
  noDisplay.environment = {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt}};
  // Several of these pass a careless check: nan is not less than zero, and 1e23 starts with a
  // digit but is no whole seed. The two limits on a run's length are valid alone and refused
  // together.
  const std::pair<std::vector<std::string>, ProgramOptions> cases[] = {
      {{"--no-such-flag"}, {}},
      {{"--frames", "-3"}, {}},
      {{"--frames", "3", "--seconds", "2"}, {}},
      {{"--log-level", "loud"}, {}},
      {{"--fixed-dt", "nan"}, {}},
      {{"--seed", "1e23"}, {}},
      {{"--frames", "3", "--data-dir", data.Path().string()}, noDisplay},
  };
  for (const auto& [args, options] : cases) {
    SCOPED_TRACE(args.front());
    const ProgramResult run = RunProgram(args, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, ::testing::MatchesRegex("citybus: [^\n]+\n")) << run.err;
  }
  // The index picks the missing-display case, the seventh in the table, so it must follow if cases
  // are added before it or reordered.
  const ProgramResult noWindow = RunProgram(cases[6].first, cases[6].second);
  EXPECT_THAT(noWindow.err, HasSubstr("no display"));
}

TEST(ProgramTest, HelpNamesEveryOption) {
  const ProgramResult help = RunProgram({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  for (const char* option :
       {"--headless", "--data-dir", "--seed", "--fixed-dt", "--frames", "--seconds", "--memory-mb",
        "--offline", "--log-level", "--dump-prefs", "--version"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
}

TEST(ProgramTest, AWindowedRunOpensAWindowUnderXvfb) {
  if (system("command -v xvfb-run > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  TempDir data;
  ProgramOptions options;
  options.wrapper = "xvfb-run";
  // The GL driver keeps a few bytes until exit that the leak checker would count against us.
  options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  const ProgramResult run =
      RunProgram({"--data-dir", data.Path().string(), "--frames", "30"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The log must name OpenGL as well as the menu scene, since a headless run would reach the menu
  // too.
  EXPECT_THAT(run.err, HasSubstr("OpenGL"));
  EXPECT_THAT(run.err, HasSubstr("active scene 1"));
}

} // namespace
} // namespace citybus
