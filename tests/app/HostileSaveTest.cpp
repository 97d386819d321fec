// Saved values a hand-edited or damaged save may hold, played through the real program: the
// menu and the drive neither crash, overflow nor lock the player out, and show the values held
// to what the game can use.
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <climits>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <variant>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

using Saved = std::variant<int, float>;

// One damaged save and what should come of it: the values are written to the store, the drive and
// the menu script run on them, and the dump is then searched for the expected and forbidden text.
struct HostileCase {
  const char* what;
  // The type held by the variant decides whether the value is stored as an int or a float.
  std::vector<std::pair<std::string, Saved>> saved;
  // Script lines run once the menu is up; empty for a drive-only case.
  std::string menu;
  // Lines --dump-prefs must print after the runs (the values the game wrote back).
  std::vector<std::string> dumped;
  // These are searched for as fragments rather than whole lines, so a key prefix rules out every
  // value stored under it.
  std::vector<std::string> notDumped;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// These script pieces each end in a newline, so a case can append its own lines directly. The
// waits give a tapped panel time to open before the next line looks at it.
const std::string kToGarage = "tap Canvas/MainMenuPanel/Side/Garage\nwait 0.6\n";
const std::string kToLevels = "tap Canvas/MainMenuPanel/Side/Play\nwait 0.6\n"
                              "tap Canvas/ModeSelectionPanel/PickAndDrop/Button\nwait 0.6\n";
const std::string kToSettings = "tap Canvas/MainMenuPanel/TopButtons/Settings\nwait 0.6\n";
// This is a path prefix, to be completed with an upgrade's name and its step or button.
const std::string kRow = "Canvas/GaragePanel/Upgrades/UpgradePanel/";

// Upgrade marks count from zero, so a level of 1 lights Step0 and a full row lights Step4. A speed
// of INT_MIN counts as no upgrade, and one purchase makes it 1. A torque of INT_MAX shows as full
// and stays put when tapped, where adding one would overflow.
std::vector<HostileCase> Cases() {
  // Some values are repaired in the store and others only limited in use. A selected bus of 99 is
  // written back as 0, so its upgrade goes to TorqueLevel0 and no TorqueLevel99 may appear. An
  // unlock counter of 0 stays 0 in the store, yet level 1 is open and level 2 locked.
  return {
      {"upgrade levels at both ends of int",
       {{"TorqueLevel0", INT_MAX},
        {"Speed0", INT_MIN},
        {"Brake0", INT_MAX},
        {"Handling0", INT_MIN}},
       kToGarage + "expect active " + kRow + "Torque/Step4/Mark\n" + "expect inactive " + kRow +
           "Speed/Step0/Mark\n" + "expect active " + kRow + "Brake/Step4/Mark\n" + "tap " + kRow +
           "Torque/Upgrade\nframes 2\n" + "expect pref TorqueLevel0 2147483647\n" + "tap " + kRow +
           "Speed/Upgrade\nframes 2\n" + "expect pref Speed0 1\n" + "expect active " + kRow +
           "Speed/Step0/Mark\n",
       {"TorqueLevel0\tint\t2147483647", "Speed0\tint\t1", "Handling0\tint\t-2147483648"},
       {}},
      {"unlock counters at zero and below",
       {{"LevelsUnlocked_s", 0},
        {"LevelsUnlocked_night", INT_MIN},
        {"CompleteChallenges", INT_MIN},
        {"NightWeather", 1}},
       kToLevels + "expect inactive Canvas/LevelSelectionPanel/DayPage/Level1/Lock\n"
                   "expect active Canvas/LevelSelectionPanel/DayPage/Level2/Lock\n"
                   "tap Canvas/LevelSelectionPanel/Weathers/Night\nframes 2\n"
                   "expect inactive Canvas/LevelSelectionPanel/NightSnowPage/Level1/Lock\n"
                   "expect active Canvas/LevelSelectionPanel/NightSnowPage/Level2/Lock\n"
                   "tap Canvas/LevelSelectionPanel/Back\nwait 0.6\n"
                   "tap Canvas/ModeSelectionPanel/FreeMode/Button\nwait 0.6\n"
                   "expect inactive Canvas/EnvirnomentSelectionPanel/Challenge1/Lock\n"
                   "expect active Canvas/EnvirnomentSelectionPanel/Challenge2/Lock\n",
       {"LevelsUnlocked_s\tint\t0", "CompleteChallenges\tint\t-2147483648"},
       {}},
      {"a control scheme past the last",
       {{"ControlIndex", 7}},
       kToSettings + "expect active Canvas/SettingUIPanel/Controls/Paddle/Selected\n"
                     "expect inactive Canvas/SettingUIPanel/Controls/Tilt/Selected\n"
                     "expect pref ControlIndex 0\n",
       {"ControlIndex\tint\t0"},
       {}},
      {"volumes past full, infinite and below empty",
       {{"MusicVol", kInfinity},
        {"EngineVol", 1e30f},
        {"ButtonVol", -kInfinity},
        {"AmbientVol", 5.0f}},
       kToSettings + "dump-ui\n",
       {"MusicVol\tfloat\tinf"},
       {}},
      {"a selected bus the garage does not have",
       {{"SelectedVehicle", 99}},
       kToGarage +
           "expect inactive Canvas/GaragePanel/G_Previous\n"
           "expect pref SelectedVehicle 0\n"
           "tap " +
           kRow + "Torque/Upgrade\nframes 2\n" + "expect pref TorqueLevel0 1\n" + "expect active " +
           kRow + "Torque/Step0/Mark\n",
       {"SelectedVehicle\tint\t0", "TorqueLevel0\tint\t1"},
       {"TorqueLevel99"}},
      {"a balance below nothing, shown as it is and buying nothing",
       {{"Coins", INT_MIN}},
       "expect text Canvas/TopCoinsBar/MM_Coins \"-2147483648\"\n" + kToLevels +
           "tap Canvas/LevelSelectionPanel/Weathers/Night/Lock\nframes 2\n"
           "expect active Canvas/NoCoinsPanel\nexpect pref NightWeather 0\n",
       {"Coins\tint\t-2147483648"},
       {}},
      {"a negative selected bus with upgrades at the top of int",
       {{"SelectedVehicle", INT_MIN}, {"TorqueLevel0", INT_MAX}, {"Speed0", INT_MAX}},
       kToGarage +
           "expect inactive Canvas/GaragePanel/G_Previous\n"
           "expect active " +
           kRow + "Speed/Step4/Mark\n",
       {"SelectedVehicle\tint\t0"},
       {"TorqueLevel-"}},
  };
}

class HostileSaveTest : public ::testing::Test {
protected:
  void Seed(const HostileCase& c) {
    // The store is local to this function, so it is released before the program opens the same
    // file.
    auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
    // The boot leaves this value behind after a first run, so the seeded save looks like one
    // already played and not one due for the first-run values.
    prefs->SetInt("FirstTimePlay", 1);
    for (const auto& [key, value] : c.saved) {
      // A null result means the variant holds a float. Keeping the types apart matters: INT_MAX
      // passed through a float would round to 2147483648, and the dump prints the type as well.
      if (const int* number = std::get_if<int>(&value)) {
        prefs->SetInt(key, *number);
      } else {
        prefs->SetFloat(key, std::get<float>(value));
      }
    }
  }

  // The arguments are taken by value so that the shared ones can be appended without touching the
  // caller's list.
  ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--data-dir", data.Path().string(), "--fixed-dt", "0.02",
                             "--test-world"});
    return RunProgram(args);
  }

  // The exit status alone is not enough, because the undefined-behaviour sanitizer by default
  // prints its "runtime error" report and lets the program go on. The script's expectations reach
  // the test only through this status and text.
  static void ExpectClean(const ProgramResult& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("runtime error"))) << "a sanitizer report";
    EXPECT_THAT(run.err, Not(HasSubstr("AddressSanitizer")));
  }

  TempDir data;
};

TEST_F(HostileSaveTest, HostileValuesNeitherCrashNorLockOutAndShowHeldToWhatTheGameUses) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // All cases share one folder, so it is emptied first. The first case leaves TorqueLevel0 at
    // INT_MAX, while the case with bus 99 expects one upgrade to bring it to 1.
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
      std::filesystem::remove_all(entry.path());
    }
    Seed(c);
    // The drive applies the saved bus and its upgrades as it starts.
    ExpectClean(Run({"--scene", "2", "--frames", "90"}));
    // The menu runs on the save as the drive left it, so the dump below shows the combined effect
    // of both.
    const auto script = data.Path() / "menu.txt";
    WriteFile(script, "frames 40\nexpect scene 1\n" + c.menu + "quit\n");
    const ProgramResult menu = Run({"--scene", "1", "--script", script.string()});
    ExpectClean(menu);
    // A separate process reads the values after the game has ended, so what is judged is what
    // reached the disk.
    const std::string dump = RunProgram({"--dump-prefs", "--data-dir", data.Path().string()}).out;
    for (const std::string& line : c.dumped) {
      // The newline pins the end of the value: without it, an expected 1 would also match 12.
      EXPECT_THAT(dump, HasSubstr(line + "\n"));
    }
    for (const std::string& text : c.notDumped) {
      EXPECT_THAT(dump, Not(HasSubstr(text)));
    }
  }
}

} // namespace
} // namespace citybus
