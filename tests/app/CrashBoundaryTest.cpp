// The game killed at every commit of its save, through the real program: whatever the moment,
// the save afterwards holds the state from before a player's action or from after it, never a
// mix, and SQLite finds the file sound.
#include "platform/prefs/CommitFaultHook.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// A process ended by SIGKILL, signal 9, is reported as 128 + 9 = 137, following the shell's
// convention.
constexpr int kKilled = 128 + 9;
// No run of these scripts commits anywhere near this often; a run that does has lost its end.
constexpr int kMostCommits = 60;

// Between stands for a save that matches neither the state before the action nor the one after it,
// which is the result the tests must not see.
enum class Side { Before, After, Between };

const char* Name(Side side) {
  return side == Side::Before ? "before" : (side == Side::After ? "after" : "between");
}

// One player action to be cut short. The side function judges the save afterwards: Before when
// nothing of the action is there, After when all of it is, and Between for everything else.
struct Action {
  const char* what;
  std::vector<std::pair<std::string, int>> seed; // ints saved before the run
  std::string script;
  std::function<Side(const PreferenceStore&)> side;
};

// Returns SQLite's own verdict, ok or the problems found, run together. A file that does not exist
// counts as ok here; whether the save can be read is checked separately by the caller.
std::string IntegrityOf(const fs::path& file) {
  if (!fs::exists(file)) {
    return "ok";
  }
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  // Opened for reading only, so that the check cannot create or alter the save it is judging.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // Drops the text for a failed open so that only the rows remain. If the prepare fails, the
    // statement is null, the loop ends at once and the empty answer still differs from ok.
    answer.clear();
    while (sqlite3_step(check) == SQLITE_ROW) {
      answer += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
  }
  // Called after a failed open too, since SQLite usually hands back a handle even then; closing a
  // null one does nothing.
  sqlite3_close(db);
  return answer;
}

// Runs the action once for every commit it makes, killed right after that commit, and once to
// its end; returns the number of runs.
int KillAtEveryCommit(const Action& action) {
  TempDir script;
  WriteFile(script.Path() / "action.txt", action.script);
  // Run number n starts again from an untouched save and is to be killed after its nth commit. The
  // loop ends with the first run that is not killed, having fewer than n commits to make. An
  // action with 3 commits is killed in runs 1 to 3, reaches its end in run 4, and 4 is returned.
  for (int commit = 1; commit <= kMostCommits; ++commit) {
    SCOPED_TRACE(std::string(action.what) + ", killed after commit " + std::to_string(commit));
    TempDir data;
    // With no seed the folder stays empty and the program makes a first boot. With one, prefs goes
    // out of scope at the end of this block, before the program opens the same file.
    if (!action.seed.empty()) {
      auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
      for (const auto& [key, value] : action.seed) {
        prefs->SetInt(key, value);
      }
    }
    ProgramOptions options;
    // Tells the program after which commit to die, counted from 1.
    options.environment[CommitFaultHook::kVariable] = std::to_string(commit);
    const ProgramResult run =
        RunProgram({"--headless", "--data-dir", data.Path().string(), "--fixed-dt", "0.02",
                    "--script", (script.Path() / "action.txt").string()},
                   options);
    // Only a kill or a clean end is expected. A script line that does not hold gives another code
    // and fails here.
    EXPECT_TRUE(run.exitCode == kKilled || run.exitCode == 0) << run.exitCode << run.err;
    const fs::path file = data.Path() / "prefs.sqlite3";
    EXPECT_EQ(IntegrityOf(file), "ok");
    std::string problem;
    auto saved = PreferenceStore::OpenReadOnly(file, problem);
    // Without a store there is nothing for the side function to judge, so the loop stops.
    if (saved == nullptr) {
      ADD_FAILURE() << "the save cannot be read: " << problem;
      return commit;
    }
    const Side side = action.side(*saved);
    EXPECT_NE(side, Side::Between) << "the save holds part of the action";
    // The run made fewer commits than the number set for it, so it went through the whole script
    // and the save must show the finished action.
    if (run.exitCode != kKilled) {
      EXPECT_EQ(side, Side::After) << "the run went to its end: " << Name(side);
      std::cout << action.what << ": killed after each of " << commit - 1
                << " commits, then run to its end\n";
      return commit;
    }
  }
  // Reached only when every run up to the limit was killed, so the action never got to its end.
  ADD_FAILURE() << action.what << " was still committing after " << kMostCommits << " commits";
  return kMostCommits;
}

// The first-run values the boot writes, with what a first boot leaves in them.
const std::map<std::string, std::string> kFirstRun = {{"AmbientVol", "0.5"},
                                                      {"BusFxVol", "0.5"},
                                                      {"ButtonVol", "0.5"},
                                                      {"CameFromScene", "0"},
                                                      {"CheckPoint_LevelsUnlocked_s", "1"},
                                                      {"Coins", "500"},
                                                      {"CompleteChallenges", "1"},
                                                      {"EngineVol", "0.5"},
                                                      {"FreeMode", "1"},
                                                      {"HighWayMode", "0"},
                                                      {"LevelsUnlocked_night", "1"},
                                                      {"LevelsUnlocked_s", "1"},
                                                      {"LevelsUnlocked_snow", "1"},
                                                      {"MusicVol", "0.5"},
                                                      {"NightWeather", "0"},
                                                      {"Parking_LevelsUnlocked_s", "1"},
                                                      {"SnowWeather", "0"},
                                                      {"SoundEnabled", "1"},
                                                      {"Steer", "1"},
                                                      {"Traffic", "1"},
                                                      {"Vehicle0", "Unlocked"}};

// Counts how many of the 21 first-run keys are there and how many hold the expected text. None of
// them and no FirstTimePlay is Before; all 21 right with FirstTimePlay present is After. Twenty
// keys, or one wrong value, is Between.
Side FirstRunSide(const PreferenceStore& prefs) {
  std::size_t present = 0;
  std::size_t right = 0;
  // Keys that are not in the table are passed over, so other preferences written by the boot do
  // not affect the verdict.
  for (const PreferenceStore::Entry& entry : prefs.Entries()) {
    const auto it = kFirstRun.find(entry.key);
    if (it != kFirstRun.end()) {
      ++present;
      right += entry.text == it->second ? 1 : 0;
    }
  }
  // FirstTimePlay is first 0, then the menu's own write makes it 1.
  const bool tutorial = !prefs.HasKey("FirstTimePlay") || prefs.GetInt("FirstTimePlay") <= 1;
  if (present == 0 && !prefs.HasKey("FirstTimePlay")) {
    return Side::Before;
  }
  return present == kFirstRun.size() && right == present && tutorial &&
                 prefs.HasKey("FirstTimePlay")
             ? Side::After
             : Side::Between;
}

// Takes the price from the game's own data, so the test follows when a price there changes. If the
// file cannot be read, parse throws and the test fails.
int BusPrice(int bus) {
  std::ifstream in(fs::path(CITYBUS_SOURCE_DIR) / "data/garage.json");
  return nlohmann::json::parse(in)["buses"][bus]["price"].get<int>();
}

// Put in front of each script: forty frames for the boot, then a check that scene 1 is active
// before the first tap.
constexpr const char* kMenuUp = "frames 40\nexpect scene 1\n";

TEST(CrashBoundaryTest, AFirstBootKilledAtAnyCommitLeavesAllOrNoneOfTheFirstRunValues) {
  // The empty seed matters: no save exists before the program starts, so the first-run values can
  // come only from the boot itself.
  const int runs =
      KillAtEveryCommit({"a first boot", {}, std::string(kMenuUp) + "quit\n", FirstRunSide});
  // The result is one more than the number of kills, so above 2 means that at least two commits
  // were cut off.
  EXPECT_GT(runs, 2) << "the boot commits more than once; the hook must have stopped it";
}

TEST(CrashBoundaryTest, BuyingTheNightWeatherKilledAtAnyCommitIsWholeOrNotAtAll) {
  // The seeded balance is well above the price, and FirstTimePlay starts at 1, the value the menu
  // leaves behind. Both are saved before the program starts, so the commits of the run are its
  // own.
  KillAtEveryCommit({"buying the night weather",
                     {{"FirstTimePlay", 1}, {"Coins", 100000}},
                     std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
tap Canvas/LevelSelectionPanel/Weathers/Night/Lock
frames 2
expect pref NightWeather 1
quit
)",
                     [](const PreferenceStore& p) {
                       const int coins = p.GetInt("Coins");
                       const int night = p.GetInt("NightWeather");
                       if (coins == 100000 && night == 0) {
                         return Side::Before;
                       }
                       // The purchase takes 30500 coins: 100000 - 30500 = 69500. Coins taken
                       // without the weather, or the weather without the coins taken, is Between.
                       return coins == 69500 && night == 1 ? Side::After : Side::Between;
                     }});
}

TEST(CrashBoundaryTest, BuyingABusKilledAtAnyCommitIsWholeOrNotAtAll) {
  const int price = BusPrice(1);
  // The player has exactly the price of bus 1, so the purchase must go through and leave 0 coins.
  KillAtEveryCommit({"buying bus 1",
                     {{"FirstTimePlay", 1}, {"Coins", price}},
                     std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Garage
wait 0.6
tap Canvas/GaragePanel/G_Next
frames 2
tap Canvas/GaragePanel/G_UnlockBtn
frames 2
expect pref Vehicle1 Unlocked
quit
)",
                     [price](const PreferenceStore& p) {
                       const int coins = p.GetInt("Coins");
                       const bool owned = p.GetString("Vehicle1") == "Unlocked";
                       // Both values are judged together: the full price with the bus already
                       // owned, or 0 coins without it, is Between.
                       if (coins == price && !owned) {
                         return Side::Before;
                       }
                       return coins == 0 && owned ? Side::After : Side::Between;
                     }});
}

TEST(CrashBoundaryTest, AnUpgradeKilledAtAnyCommitIsWholeOrNotAtAll) {
  // No coins are seeded, so the program supplies the starting balance itself during the run.
  KillAtEveryCommit({"an engine upgrade",
                     {{"FirstTimePlay", 1}},
                     std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Garage
wait 0.6
tap Canvas/GaragePanel/Upgrades/UpgradePanel/Torque/Upgrade
frames 2
expect pref TorqueLevel0 1
quit
)",
                     [](const PreferenceStore& p) {
                       // The default of -1 tells a key that was never written from a stored 0. A
                       // missing level is Before, 1 is After, and a stored 0 would count as
                       // Between.
                       const int level = p.GetInt("TorqueLevel0", -1);
                       if (level == -1) {
                         return Side::Before;
                       }
                       return level == 1 ? Side::After : Side::Between;
                     }});
}

} // namespace
} // namespace citybus
