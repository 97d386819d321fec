// The drive played by automation scripts through the real program, headless: levels chosen in
// the menu, driven by keys, and left through the result panels.
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace citybus {
namespace {

using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

using Seed = std::vector<std::pair<std::string, int>>;

// Runs the whole program headless on a text of taps, key presses and expectations, with a fixed
// time step, and takes a zero exit code as the sign that the expectations held. A test first seeds
// the preferences, then joins menu steps from the helpers with its own driving steps and hands the
// text to Play; some tests also look at the program's output or its analytics log. The
// preferences, the script and the log share one data folder, so seeding must come before the run,
// Events after it, and a second run in the same test continues from what the first one stored.
class DriveScriptTest : public ::testing::Test {
protected:
  // Has to run before Play, because the program reads its preferences from the same folder. Keys
  // left out of the seed stay unset, which some tests rely on: without "FirstTime" the steering
  // scheme panel opens.
  void SeedPrefs(const Seed& seed) {
    auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
    for (const auto& [key, value] : seed) {
      prefs->SetInt(key, value);
    }
    prefs->Save();
  }

  // Returns the result without judging it, so each test checks the exit code itself and prints the
  // program's error output where that helps. The step sets what the script's frames are worth:
  // "frames 10" is 0.2 s at the default step and 1 s at 0.1.
  ProgramResult Play(const std::string& script, const std::string& dt = "0.02",
                     std::vector<std::string> extra = {}) {
    const auto file = data.Path() / "walk.txt";
    WriteFile(file, script);
    std::vector<std::string> args{"--headless",
                                  "--data-dir",
                                  data.Path().string(),
                                  "--script",
                                  file.string(),
                                  "--fixed-dt",
                                  dt};
    // Read at the time of the call, so a test that wants the real world has to clear the flag
    // before Play.
    if (testWorld) {
      args.push_back("--test-world");
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }

  // Most walks drive on the small test world, whose distances they know.
  bool testWorld = true;

  // Parses the log line by line and keeps the events of one kind in the order they were written. A
  // log that can't be opened gives an empty list, so a test has to ask for a count or a match to
  // notice it; a line that isn't valid JSON throws and fails the test.
  std::vector<nlohmann::json> Events(const std::string& kind) {
    std::vector<nlohmann::json> events;
    std::ifstream in(data.Path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json event = nlohmann::json::parse(line);
      if (event["kind"] == kind) {
        events.push_back(event);
      }
    }
    return events;
  }

  // GoogleTest builds a new fixture for each test, so preferences and events carry over between
  // the runs of one test but not from one test to the next.
  TempDir data;
};

// Seen the menu's hints and the drive's scheme panel before.
const Seed kReturning{{"FirstTimePlay", 1}, {"FirstTime", 1}};

// Ends with the level selection open and no weather tapped, which is the state Level continues
// from.
std::string ToLevels() {
  return R"(frames 40
expect scene 1
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
)";
}

// Into pick-and-drop level n of a weather's page, through the menu.
std::string Level(const std::string& weather, int n) {
  // Day needs no weather tap, as its page is the one already showing. Night and Snow share a page,
  // so the tap before it decides whose level is started: ("Night", 3) taps Weathers/Night and then
  // NightSnowPage/Level3. The closing half second is part of the drive, and clock readings in the
  // tests have to count it in.
  std::string script = ToLevels();
  if (weather != "Day") {
    script += "tap Canvas/LevelSelectionPanel/Weathers/" + weather + "\nframes 2\n";
  }
  const std::string page = weather == "Day" ? "DayPage" : "NightSnowPage";
  return script + "tap Canvas/LevelSelectionPanel/" + page + "/Level" + std::to_string(n) +
         "\nwait 0.5\nexpect scene 2\n";
}

// From a start pose facing the station, through it at speed and over the parking finish.
constexpr const char* kDriveToFinish = R"(key down Up
wait 18
key up Up
expect active Canvas/CompletePanel
expect inactive Canvas/GamePlayCanvas
)";

// The 7.3 s of throttle and 3 s of braking are fitted to the test world's distances; a change to
// the bus's acceleration or brakes moves the stop and with it the graded 0.0 m. The notice comes
// up while the brake key is still held, which is why another 2.5 s is enough to see it gone.
TEST_F(DriveScriptTest, DayLevelOneStartsItsClockAndDrivesIntoTheStation) {
  SeedPrefs(kReturning);
  const ProgramResult run = Play(Level("Day", 1) + R"(
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "03:59"
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "0/5"
expect active Canvas/GamePlayCanvas/Paddles
expect inactive Canvas/GamePlayCanvas/Wheel
expect inactive Canvas/SelectControllerPanel
wait 1
key down Up
wait 7.3
key up Up
key down Down
wait 3
key up Down
# stopped in the bay: graded, the display gives way to a station camera
expect active Canvas/StopNotice
expect text Canvas/StopNotice "PERFECT STOP — 0.0 m"
expect inactive Canvas/GamePlayCanvas
expect inactive MainCamRig/MainCam
wait 2.5
expect inactive Canvas/StopNotice
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Both streams are joined, so the test doesn't depend on which one the line goes to. The text is
  // matched letter for letter, spelling included.
  EXPECT_THAT(run.out + run.err, ::testing::HasSubstr("BusStation Trasformation: "));
}

TEST_F(DriveScriptTest, TheFirstDriveAfterInstallAsksForTheSteeringSchemeOnce) {
  // "FirstTime" is left out on purpose: it is what keeps the scheme panel from opening.
  SeedPrefs({{"FirstTimePlay", 1}});
  const std::string script = Level("Day", 1) + R"(
expect active Canvas/SelectControllerPanel
expect locked Canvas/SelectControllerPanel/Card/Paddle
tap Canvas/SelectControllerPanel/Card/Steering
frames 2
expect pref ControlIndex 1
expect locked Canvas/SelectControllerPanel/Card/Steering
expect interactable Canvas/SelectControllerPanel/Card/Paddle
expect active Canvas/GamePlayCanvas/Wheel
expect inactive Canvas/GamePlayCanvas/Paddles
tap Canvas/SelectControllerPanel/Card/Ok
frames 2
expect inactive Canvas/SelectControllerPanel
expect pref FirstTime 1
quit
)";
  ASSERT_EQ(Play(script).exitCode, 0);
  // No new seeding here: the second run must find the scheme and the "FirstTime" mark that the
  // first one saved, and so show the wheel without asking.
  const ProgramResult second = Play(Level("Day", 1) + R"(
expect inactive Canvas/SelectControllerPanel
expect active Canvas/GamePlayCanvas/Wheel
quit
)");
  EXPECT_EQ(second.exitCode, 0) << second.err;
}

TEST_F(DriveScriptTest, LongRouteTimesOutToTheReviveOfferAndDecliningFailsOnce) {
  // Ten minutes of route are played at 0.1 s a frame, about 6,000 frames where the default step
  // would take 30,000. After 590 s some nine seconds are left, enough for the hurry warning but
  // not yet the revive offer. The later 4.2 s outlast the offer's count-down from 4, during which
  // its close button is locked.
  SeedPrefs(kReturning);
  // --scene 2 straight from the boot: the selection holder's first mode, the long route.
  const ProgramResult run = Play(R"(frames 10
expect scene 2
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "09:59"
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "0/10"
wait 590
expect active Canvas/GamePlayCanvas/CountDownTime
expect inactive Canvas/RevivePanel
wait 10
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "00:00"
expect inactive Canvas/GamePlayCanvas/CountDownTime
expect active Canvas/RevivePanel
expect inactive Canvas/Fail_Panel
expect locked Canvas/RevivePanel/Card/Close
wait 4.2
tap Canvas/RevivePanel/Card/Close
frames 2
expect inactive Canvas/RevivePanel
expect active Canvas/Fail_Panel
expect inactive Canvas/GamePlayCanvas
wait 2
quit
)",
                                 "0.1", {"--scene", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto fails = Events("level_fail");
  // Exactly one event: running out of time only brings the offer, and the failure is logged once
  // for the whole sequence.
  ASSERT_EQ(fails.size(), 1u) << ReadFile(data.Path() / "analytics.jsonl");
  EXPECT_EQ(fails[0]["name"], "LongRoute");
  EXPECT_EQ(fails[0]["number"], 1);
}

TEST_F(DriveScriptTest, TheLongRouteDrivesOnTheRealHighway) {
  SeedPrefs(kReturning);
  testWorld = false;
  // On its lane from the spawn point, the bus drives ten seconds without touching anything.
  const ProgramResult run = Play(R"(frames 10
expect scene 2
expect active Highway
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "09:59"
key down Up
wait 10
key up Up
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "0/10"
expect inactive Canvas/RevivePanel
quit
)",
                                 "0.05", {"--scene", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, ARevivedLevelJumpsFromOneFortyToFourThirtyNine) {
  // Day 13 forgives no collision: the first one offers the revive while its clock goes on.
  SeedPrefs({{"FirstTimePlay", 1}, {"FirstTime", 1}, {"LevelsUnlocked_s", 16}});
  // The clock goes on under the offer: 6 s of driving and 43.2 s of waiting take 02:29 down 49
  // ticks to 01:40. Right after the revive the label still reads 01:40, since it is rewritten only
  // at the next tick; that tick gives 04:39, which is 100 + 180 - 1 = 279 s.
  const ProgramResult run = Play(Level("Day", 13) + R"(
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "02:29"
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "0/0"
key down Up
wait 6
key up Up
expect active Canvas/RevivePanel
wait 43.2
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "01:40"
tap Canvas/RevivePanel/Card/Revive
frames 2
expect inactive Canvas/RevivePanel
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "01:40"
wait 1
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "04:39"
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, HittingTheWallCountsOneCollisionAndNoneInTheGraceAfterIt) {
  SeedPrefs({{"FirstTimePlay", 1}, {"FirstTime", 1}, {"LevelsUnlocked_s", 16}});
  // The two short drives last 1.4 s together and have to stay within the grace after the first
  // hit; longer ones could bring a second count and 2/5. Both use the Up key, with the gear tapped
  // beforehand setting the direction.
  const ProgramResult run = Play(Level("Day", 2) + R"(
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "0/5"
key down Up
wait 6
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "1/5"
# pressed on into the wall, backed off and hit again within the grace: nothing more counts
key up Up
tap Canvas/GamePlayCanvas/Forward
key down Up
wait 0.4
key up Up
tap Canvas/GamePlayCanvas/Backward
key down Up
wait 1
key up Up
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "1/5"
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, PausingFreezesTheClockAndTheDelayedCalls) {
  SeedPrefs(kReturning);
  // Level's check at half a second reads 03:59, and the 11.5 s driven before the pause take eleven
  // ticks off it: 03:48. The label can be read although its canvas is hidden. After Resume the
  // display must stay hidden, because the station stop is still running.
  const ProgramResult run = Play(Level("Day", 1) + R"(
wait 1
key down Up
wait 7.5
key up Up
key down Down
wait 3
key up Down
expect active Canvas/StopNotice
key down Escape
frames 2
key up Escape
expect active Canvas/PausePanel
wait 5
# the notice's 3 s hide call and the clock stand still
expect active Canvas/StopNotice
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "03:48"
tap Canvas/PausePanel/Card/Resume
frames 2
expect inactive Canvas/PausePanel
expect inactive Canvas/GamePlayCanvas
wait 2.5
expect inactive Canvas/StopNotice
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, LosingFocusMidDriveShowsThePausePanelAndStopsTheClock) {
  SeedPrefs(kReturning);
  // Getting the focus back doesn't resume the drive; only the tap does. The 1.1 s after it leave
  // room for exactly one tick, from 03:57 to 03:56.
  const ProgramResult run = Play(Level("Day", 1) + R"(
wait 2
focus lost
frames 2
focus gained
expect active Canvas/PausePanel
expect inactive Canvas/GamePlayCanvas
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "03:57"
wait 4
expect active Canvas/PausePanel
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "03:57"
tap Canvas/PausePanel/Card/Resume
wait 1.1
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "03:56"
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, NextAfterTheLastLevelOfEachWeatherGoesToTheMainMenu) {
  SeedPrefs({{"FirstTimePlay", 1},
             {"FirstTime", 1},
             {"LevelsUnlocked_s", 16},
             {"NightWeather", 1},
             {"SnowWeather", 1},
             {"LevelsUnlocked_night", 11},
             {"LevelsUnlocked_snow", 11}});
  // The button's number and the stored entry differ by weather: button 10 is entry 14 at night and
  // 15 in snow, while Day 15 is entry 15. The entry must still be the last one after Next, not one
  // beyond it.
  const struct {
    const char* weather;
    int button;
    const char* key;
    int entry;
  } lasts[] = {{"Day", 15, "PD_CurrentLevel", 15},
               {"Night", 10, "PD_CurrentLevel_N", 14},
               {"Snow", 10, "PD_CurrentLevel_S", 15}};
  for (const auto& last : lasts) {
    SCOPED_TRACE(last.weather);
    const ProgramResult run = Play(Level(last.weather, last.button) + kDriveToFinish + R"(
tap Canvas/CompletePanel/Card/Next
wait 1
expect scene 1
expect pref CameFromScene 0
expect active Canvas/MainMenuPanel
expect pref )" + std::string(last.key) +
                                   " " + std::to_string(last.entry) + "\nquit\n");
    // EXPECT rather than ASSERT, so a failure in one weather still lets the others run.
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

TEST_F(DriveScriptTest, NextAfterNightThreeStoresEntryEightAndDrivesIt) {
  SeedPrefs(
      {{"FirstTimePlay", 1}, {"FirstTime", 1}, {"NightWeather", 1}, {"LevelsUnlocked_night", 5}});
  // Night button 3 is stored as entry 7, so Next has to store 8 and load the driving scene again
  // instead of the menu.
  const ProgramResult run = Play(Level("Night", 3) + R"(
expect pref PD_CurrentLevel_N 7
)" + kDriveToFinish + R"(
tap Canvas/CompletePanel/Card/Next
wait 1
expect scene 2
expect pref PD_CurrentLevel_N 8
expect pref CameFromScene 3
expect text Canvas/GamePlayCanvas/TimePanel/TimeDisplay "05:29"
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  bool started = false;
  // The log also holds the start of the level played first, so the events are searched for entry 8
  // rather than counted.
  for (const nlohmann::json& event : Events("level_start")) {
    started |= event["name"] == "PickDrop_N" && event["number"] == 8;
  }
  EXPECT_TRUE(started) << ReadFile(data.Path() / "analytics.jsonl");
}

TEST_F(DriveScriptTest, NextInFreeModeOpensTheChallengeList) {
  SeedPrefs(kReturning);
  // Free mode is reached through another panel than the levels, so the menu steps are written out
  // here. The stored 4 goes with the menu opening on the challenge list, where 0 goes with the
  // main panel.
  const ProgramResult run = Play(R"(frames 40
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/FreeMode/Button
wait 0.6
tap Canvas/EnvirnomentSelectionPanel/Challenge1
wait 1
expect scene 2
expect text Canvas/GamePlayCanvas/CrashPanel/Crash "0/5"
key down Up
wait 19
key up Up
expect active Canvas/CompletePanel
tap Canvas/CompletePanel/Card/Next
wait 1
expect scene 1
expect pref CameFromScene 4
expect active Canvas/EnvirnomentSelectionPanel
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, TheCameraCyclesFollowInteriorOrbitWithTheirSoundSets) {
  SeedPrefs(kReturning);
  // Each press is held for two frames so that the program sees the key down before it goes up. The
  // cab camera is on after the first press only.
  const ProgramResult run = Play(Level("Day", 1) + R"(
expect active MainCamRig/MainCam
expect inactive LevelInitializer/CarsParent/Bus/HoodCam
key down C
frames 2
key up C
expect active LevelInitializer/CarsParent/Bus/HoodCam
key down C
frames 2
key up C
expect inactive LevelInitializer/CarsParent/Bus/HoodCam
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DriveScriptTest, PickAndDropLevelEndsShowAnInterstitialAtTheSecondAndSixth) {
  SeedPrefs({{"FirstTimePlay", 1}, {"FirstTime", 1}, {"LevelsUnlocked_s", 16}});
  // Day 13 into the wall: the revive offer, declined, is a level end.
  const std::string crash = R"(key down Up
wait 6
key up Up
expect locked Canvas/RevivePanel/Card/Close
wait 4.2
tap Canvas/RevivePanel/Card/Close
frames 2
expect active Canvas/Fail_Panel
)";
  const std::string restart = "tap Canvas/Fail_Panel/Card/Restart\nwait 1\nexpect scene 2\n";
  // The first level end brings the counter to 2 and shows nothing; the second brings it to 3 and
  // shows the advertisement, which is closed before the script goes on to tap Restart. The 30 s
  // wait still leaves Day 13's clock of about two and a half minutes far from running out, so the
  // wall is what ends the level.
  std::string script = Level("Day", 13) + "wait 30\n" + crash + "expect pref AdsCounter 2\n" +
                       "expect inactive AdsManager/AdOverlay/Interstitial\n" + restart + crash +
                       "expect pref AdsCounter 3\nexpect active AdsManager/AdOverlay/Interstitial\n"
                       "tap AdsManager/AdOverlay/Interstitial/Close\nframes 2\n";
  // Level ends three to five, with the counter at 4, 5 and 6, must stay without an advertisement.
  for (int counter = 4; counter <= 6; ++counter) {
    script += restart + crash + "expect pref AdsCounter " + std::to_string(counter) +
              "\nexpect inactive AdsManager/AdOverlay/Interstitial\n";
  }
  // The sixth level end brings the counter to 7 and the second advertisement.
  script += "wait 15\n" + restart + crash +
            "expect pref AdsCounter 7\nexpect active AdsManager/AdOverlay/Interstitial\nquit\n";
  const ProgramResult run = Play(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

} // namespace
} // namespace citybus
