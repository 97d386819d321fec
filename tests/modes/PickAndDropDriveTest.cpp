// Day level 1 played through the real program in the real city, headless, by key input: from
// its start pose on Kingsway to Northgate, where three board, and on to Quarry Steps, where they
// leave, to the complete panel and its pay.
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kBus = "LevelInitializer/CarsParent/Bus";

// Accelerate for `seconds`, brake to a stand in the station's bay and check the stop there.
std::string StopAt(double seconds) {
  return "key down Up\nwait " + std::to_string(seconds) + R"(
key up Up
key down Down
wait 4
key up Down
# graded, the doors open, a station camera instead of the follow view and the driving display
expect active Canvas/StopNotice
expect text Canvas/StopNotice "PERFECT STOP — 0.1 m"
expect inactive Canvas/GamePlayCanvas
expect inactive MainCamRig/MainCam
expect state )" +
         std::string(kBus) +
         R"(/Doors opendoor1
)";
}

TEST(PickAndDropDriveTest, DayLevelOneIsPlayedThroughBothStationsToItsPay) {
  TempDir data;
  {
    auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
    prefs->SetInt("FirstTimePlay", 1);
    prefs->SetInt("FirstTime", 1);
    prefs->SetInt("Coins", 500);
    prefs->Save();
  }
  const std::string script = std::string(R"(frames 40
expect scene 1
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
tap Canvas/LevelSelectionPanel/DayPage/Level1
wait 0.5
expect scene 2
expect inactive City/Stations/Station_ST08
wait 1.5
# a second in, the first station lights up
expect active City/Stations/Station_ST08
expect inactive City/Stations/Station_ST09
)") + StopAt(16.92) + R"(
# three walk in and sit down; the doors close and the next station lights up
wait 15
expect active Canvas/GamePlayCanvas
expect active MainCamRig/MainCam
expect state LevelInitializer/CarsParent/Bus/Doors closedoor1
expect active City/Stations/Station_ST09
wait 1
)" + StopAt(31.05) + R"(
wait 15
expect active Canvas/CompletePanel
expect text Canvas/CompletePanel/Card/TripReward/Value "60"
expect text Canvas/CompletePanel/Card/ParkingReward/Value "100"
expect text Canvas/CompletePanel/Card/TextMore "160"
expect pref Coins 660
expect pref LevelsUnlocked_s 2
quit
)";
  const auto file = data.Path() / "level1.txt";
  WriteFile(file, script);
  // The script drives blind, on timed keys: the seed is one whose traffic keeps out of its way
  // (with the default one a hatchback turns into the kerb lane ahead of the bus on Kingsway).
  const ProgramResult run =
      RunProgram({"--headless", "--data-dir", data.Path().string(), "--script", file.string(),
                  "--fixed-dt", "0.02", "--seed", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

} // namespace
} // namespace citybus
