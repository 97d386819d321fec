// The menu played by automation scripts through the real program, headless: every tap goes
// through the same touch routing a player's finger does.
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// Saved keys a run starts with, written before the first boot (which keeps what it finds).
struct Seed {
  // Only whole-number keys can be seeded here. Pairs are written in order, so a key given twice
  // would keep its later value.
  std::vector<std::pair<std::string, int>> ints;
};

// GoogleTest builds a new fixture for each test, so tests don't see each other's saves. Runs
// inside one test share the data directory on purpose: what one Play leaves there, such as a
// bought weather or a seen hint, is what the next one boots with.
class MenuScriptTest : public ::testing::Test {
protected:
  // Writes into the same prefs.sqlite3 that the program finds under --data-dir, so it must be
  // called before Play. The store is local and goes away on return, before the program starts. A
  // second call between two runs changes just the keys it names and leaves the rest as the earlier
  // run saved them.
  void SeedPrefs(const Seed& seed) {
    auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
    for (const auto& [key, value] : seed.ints) {
      prefs->SetInt(key, value);
    }
    prefs->Save();
  }

  // Each call overwrites walk.txt, so a test can play several scripts one after another on the
  // same saves. With the fixed step of 0.02 s, 40 frames are 0.8 s of game time and a wait of 0.6
  // is about 30 frames, however fast the machine is. The result carries the exit code, which the
  // tests expect to be 0, and the error text they print when it isn't.
  ProgramResult Play(const std::string& script) {
    const auto file = data.Path() / "walk.txt";
    WriteFile(file, script);
    // The drive these walks reach runs on the small test world: the walks are about the menu.
    return RunProgram({"--headless", "--data-dir", data.Path().string(), "--script", file.string(),
                       "--fixed-dt", "0.02", "--test-world"});
  }

  // The log holds one JSON object per line, so it is parsed line by line and not as one document.
  // A file that isn't there gives an empty list; a broken line makes the parser throw, which fails
  // the test.
  std::vector<nlohmann::json> AnalyticsEvents() {
    std::vector<nlohmann::json> events;
    std::ifstream in(data.Path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      events.push_back(nlohmann::json::parse(line));
    }
    return events;
  }

  // Reads the price from the game's own data in the source tree, so a change of price there needs
  // no change here. The index counts from 0, so 1 is the second bus in the list.
  static int BusPrice(int bus) {
    std::ifstream in(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data/garage.json");
    return nlohmann::json::parse(in)["buses"][bus]["price"].get<int>();
  }

  TempDir data;
};

// The menu is up once the boot has loaded it.
constexpr const char* kMenuUp = "frames 40\nexpect scene 1\n";
// With this key at 1 the tutorial hints stay away, so the first tap of a script reaches the menu
// and not the black screen over it.
const Seed kTutorialSeen{{{"FirstTimePlay", 1}}};

// Nothing is seeded, which makes the first run a real first launch. FirstTimePlay is already
// expected to be 1 before the black screen is tapped: showing the hints is what marks them as
// seen, not dismissing them. The second run on the same data then has to come up without them.
TEST_F(MenuScriptTest, FirstLaunchShowsTheMenuCoinsAndTheHintsOnceOnly) {
  const ProgramResult first = Play(std::string(kMenuUp) + R"(
expect active Canvas/MainMenuPanel
expect active Canvas/TopCoinsBar
expect text Canvas/TopCoinsBar/MM_Coins "500"
expect active Canvas/TutBlackScreen
expect active Canvas/TutPlay
expect active Canvas/TutGarage
# the hints put the top row away while they show
expect inactive Canvas/MainMenuPanel/TopButtons
expect pref FirstTimePlay 1
tap Canvas/TutBlackScreen
frames 2
expect inactive Canvas/TutPlay
expect active Canvas/MainMenuPanel/TopButtons
quit
)");
  // Stops the test here on failure, because the second run only means something on the saves of a
  // completed first one.
  ASSERT_EQ(first.exitCode, 0) << first.err;

  const ProgramResult second = Play(std::string(kMenuUp) + R"(
expect active Canvas/MainMenuPanel
expect inactive Canvas/TutBlackScreen
expect inactive Canvas/TutPlay
expect active Canvas/MainMenuPanel/TopButtons
quit
)");
  EXPECT_EQ(second.exitCode, 0) << second.err;
}

// Choosing a bus and owning it are separate: SelectedVehicle becomes 1 as soon as Next is tapped,
// while Play stays locked until the bus is bought.
TEST_F(MenuScriptTest, TheGarageSellsABusForExactlyItsPriceAndUpgradesStopAtFive) {
  const int price = BusPrice(1);
  // The coins equal the price exactly, the smallest sum that can buy the bus. The purchase must go
  // through and leave 0, which also shows that having just enough is accepted here, unlike for the
  // night weather.
  SeedPrefs({{{"FirstTimePlay", 1}, {"Coins", price}}});
  const std::string upgrade = "tap Canvas/GaragePanel/Upgrades/UpgradePanel/Torque/Upgrade\n"
                              "frames 2\n";
  std::string script = std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Garage
wait 0.6
expect active Canvas/GaragePanel
expect inactive Canvas/MainMenuPanel
expect active Canvas/TopCoinsBar
expect inactive Canvas/GaragePanel/G_Previous
expect active Canvas/GaragePanel/G_Next
expect inactive Canvas/GaragePanel/G_UnlockBtn
expect interactable Canvas/GaragePanel/G_Play_btn
tap Canvas/GaragePanel/G_Next
frames 2
expect pref SelectedVehicle 1
expect active Canvas/GaragePanel/G_Previous
expect active Canvas/GaragePanel/G_UnlockBtn
expect locked Canvas/GaragePanel/G_Play_btn
expect active Canvas/GaragePanel/BusPricePanel
expect text Canvas/GaragePanel/BusPricePanel/G_CarPriceText ")" +
                       std::to_string(price) + R"("
tap Canvas/GaragePanel/G_UnlockBtn
frames 2
expect pref Coins 0
expect pref Vehicle1 Unlocked
expect text Canvas/TopCoinsBar/MM_Coins "0"
expect inactive Canvas/GaragePanel/G_UnlockBtn
expect inactive Canvas/GaragePanel/BusPricePanel
expect interactable Canvas/GaragePanel/G_Play_btn
expect inactive Canvas/GaragePanel/Upgrades/UpgradePanel/Torque/Step0/Mark
)";
  // Five presses bring the level to its top and the sixth must leave it at 5. The balance is 0 by
  // now, so these upgrades also have to work without coins.
  for (int press = 0; press < 6; ++press) {
    script += upgrade;
  }
  // Levels are kept per bus: TorqueLevel1 belongs to bus 1, whose marks run from Step0 to Step4.
  // After going back to bus 0 the same Step0 mark must be off again, since that bus was never
  // upgraded.
  script += R"(
expect pref TorqueLevel1 5
expect active Canvas/GaragePanel/Upgrades/UpgradePanel/Torque/Step4/Mark
expect active Canvas/GaragePanel/Upgrades/UpgradePanel/Torque/Step0/Mark
# back to the first bus: its own rows show, and previous is hidden at the start of the list
tap Canvas/GaragePanel/G_Previous
frames 2
expect pref SelectedVehicle 0
expect inactive Canvas/GaragePanel/G_Previous
expect inactive Canvas/GaragePanel/Upgrades/UpgradePanel/Torque/Step0/Mark
tap Canvas/GaragePanel/Back
wait 0.6
expect active Canvas/MainMenuPanel
expect inactive Canvas/GaragePanel
expect inactive Canvas/TopCoinsBar
quit
)";
  const ProgramResult run = Play(script);
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// NEW PAINT as a player meets it: a locked paint is tried on, the rewarded ad shows once the
// service has one ready, and closing it unlocks the paint, which the bus then wears.
TEST_F(MenuScriptTest, ALockedPaintUnlocksThroughTheRewardedAd) {
  SeedPrefs(kTutorialSeen);
  const auto file = data.Path() / "walk.txt";
  WriteFile(file, std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Garage
wait 1
expect inactive Canvas/GaragePanel/ColourAd
tap Canvas/GaragePanel/G_Color1
frames 2
expect active Canvas/GaragePanel/ColourAd
expect inactive Canvas/GaragePanel/G_Play_btn
expect active Canvas/GaragePanel/G_Color1/Lock
# the stand-in service has an ad ready 30 s after it starts
wait 30
tap Canvas/GaragePanel/ColourAd
frames 2
expect active AdsManager/AdOverlay/Interstitial
expect inactive Canvas/GaragePanel/G_Play_btn
tap AdsManager/AdOverlay/Interstitial/Close
frames 3
expect pref ColorUnlocked_1 1
expect pref ColorIndex 1
expect pref Bus_0_Color_ 1
expect active Canvas/GaragePanel/G_Play_btn
expect inactive Canvas/GaragePanel/ColourAd
expect inactive Canvas/GaragePanel/G_Color1/Lock
quit
)");
  // Doesn't use Play because it needs a coarser step: at 0.1 s the 30 s wait for the ad is about
  // 300 frames, where 0.02 s would take 1500. The test world is left out as this walk never starts
  // a drive.
  const ProgramResult run = RunProgram({"--headless", "--data-dir", data.Path().string(),
                                        "--script", file.string(), "--fixed-dt", "0.1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// On fresh progress only the first level is open, so Level1 has no lock while Level2 and Level15
// do. The loading panel is checked one frame after the tap, since a second later the drive's scene
// has already replaced the menu.
TEST_F(MenuScriptTest, PickAndDropLevelOneLoadsTheDriveAndReportsItsStart) {
  SeedPrefs(kTutorialSeen);
  const ProgramResult run = Play(std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
expect active Canvas/ModeSelectionPanel
expect inactive Canvas/MainMenuPanel
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
expect active Canvas/LevelSelectionPanel
expect inactive Canvas/ModeSelectionPanel
expect active Canvas/LevelSelectionPanel/DayPage
expect inactive Canvas/LevelSelectionPanel/NightSnowPage
expect inactive Canvas/LevelSelectionPanel/DayPage/Level1/Lock
expect active Canvas/LevelSelectionPanel/DayPage/Level2/Lock
expect active Canvas/LevelSelectionPanel/DayPage/Level15/Lock
expect pref ModeSelectBtnIndex 2
tap Canvas/LevelSelectionPanel/DayPage/Level1
frames 1
expect active Canvas/LoadingPanel
wait 1
expect scene 2
expect pref PD_CurrentLevel 1
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  bool started = false;
  for (const nlohmann::json& event : AnalyticsEvents()) {
    // All three fields have to match within one event. The |= keeps an earlier match, so events
    // that follow the start can't undo it.
    started |=
        event["kind"] == "level_start" && event["name"] == "PickDrop_Day" && event["number"] == 1;
  }
  // Prints the whole log on failure, which shows what was reported in place of the expected start.
  EXPECT_TRUE(started) << ReadFile(data.Path() / "analytics.jsonl");
}

// Night and snow share one page of buttons but differ in length, so the same button can work for
// one and be dead for the other. Both weathers are seeded as 1, the value a purchase stores for
// night, so that tapping them opens the page and doesn't try to buy.
TEST_F(MenuScriptTest, NightAndSnowButtonsStoreTheSharedEntryAndStopPastTheirLastLevel) {
  SeedPrefs({{{"FirstTimePlay", 1},
              {"NightWeather", 1},
              {"SnowWeather", 1},
              {"LevelsUnlocked_night", 15},
              {"LevelsUnlocked_snow", 15}}});
  const std::string toLevels = R"(
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
)";
  // Button 10 is the last one for snow and must store 15, not its own number. Level11 is tapped
  // first, while the menu is still up, to prove that it starts no loading.
  const ProgramResult snow = Play(std::string(kMenuUp) + toLevels + R"(
tap Canvas/LevelSelectionPanel/Weathers/Snow
frames 2
expect active Canvas/LevelSelectionPanel/NightSnowPage
expect inactive Canvas/LevelSelectionPanel/DayPage
expect inactive Canvas/LevelSelectionPanel/Weathers/Snow/UnSelected
expect active Canvas/LevelSelectionPanel/Weathers/Day/UnSelected
# snow has ten levels: the eleventh button of the shared page does nothing
tap Canvas/LevelSelectionPanel/NightSnowPage/Level11
wait 0.5
expect scene 1
expect inactive Canvas/LoadingPanel
tap Canvas/LevelSelectionPanel/NightSnowPage/Level10
wait 1
expect scene 2
expect pref PD_CurrentLevel_S 15
quit
)");
  EXPECT_EQ(snow.exitCode, 0) << snow.err;

  // Under night the eleventh button, which did nothing for snow, starts a drive. It stores the
  // same 15, but in the night key.
  const ProgramResult night = Play(std::string(kMenuUp) + toLevels + R"(
tap Canvas/LevelSelectionPanel/Weathers/Night
frames 2
tap Canvas/LevelSelectionPanel/NightSnowPage/Level11
wait 1
expect scene 2
expect pref PD_CurrentLevel_N 15
quit
)");
  EXPECT_EQ(night.exitCode, 0) << night.err;
  // The quotes belong to the search, so the name has to appear as a complete JSON string and not
  // as part of a longer one.
  EXPECT_THAT(ReadFile(data.Path() / "analytics.jsonl"), HasSubstr("\"PickDrop_Night\""));
}

// The two runs sit on either side of the limit. 30500 coins are refused and stay untouched, while
// 30501 are accepted and leave 1. So 30500 is what gets charged, but the player must own at least
// one coin more.
TEST_F(MenuScriptTest, NightCostsMoreThanThirtyThousandFiveHundredCoins) {
  // Ends right after the tap on the lock, so that each run can go on with its own expectations.
  const std::string buy = std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
expect active Canvas/LevelSelectionPanel/Weathers/Night/Lock
tap Canvas/LevelSelectionPanel/Weathers/Night/Lock
frames 2
)";
  SeedPrefs({{{"FirstTimePlay", 1}, {"Coins", 30500}}});
  const ProgramResult tooFew = Play(buy + R"(
expect active Canvas/NoCoinsPanel
expect pref Coins 30500
expect pref NightWeather 0
expect active Canvas/LevelSelectionPanel/Weathers/Night/Lock
tap Canvas/NoCoinsPanel/Box/Ok
frames 2
expect inactive Canvas/NoCoinsPanel
quit
)");
  EXPECT_EQ(tooFew.exitCode, 0) << tooFew.err;

  // Only the coins are replaced. The seen tutorial and the still locked night carry over from the
  // refused run.
  SeedPrefs({{{"Coins", 30501}}});
  const ProgramResult enough = Play(buy + R"(
expect inactive Canvas/NoCoinsPanel
expect pref Coins 1
expect pref NightWeather 1
expect inactive Canvas/LevelSelectionPanel/Weathers/Night/Lock
expect text Canvas/TopCoinsBar/MM_Coins "1"
quit
)");
  EXPECT_EQ(enough.exitCode, 0) << enough.err;
}

// Where the menu opens depends on how the drive was left. The pause panel's exit stores
// CameFromScene 0 and shows the main panel; Next after a finished challenge stores 4 and shows the
// challenge list straight away, with no taps in between. The half second after the first return
// lets NoTouchPanel go before the next tap.
TEST_F(MenuScriptTest, ComingBackFromADriveOpensTheListItCameFrom) {
  SeedPrefs({{{"FirstTimePlay", 1}, {"FirstTime", 1}}});
  const ProgramResult run = Play(std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
tap Canvas/LevelSelectionPanel/DayPage/Level1
wait 1
expect scene 2
# the pause panel's way out goes to the main menu
tap Canvas/GamePlayCanvas/Pause
frames 2
tap Canvas/PausePanel/Card/Menu
wait 1
expect scene 1
expect pref CameFromScene 0
expect active Canvas/MainMenuPanel
wait 0.5
expect inactive Canvas/NoTouchPanel
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
expect active Canvas/ModeSelectionPanel
tap Canvas/ModeSelectionPanel/FreeMode/Button
wait 0.6
expect active Canvas/EnvirnomentSelectionPanel
tap Canvas/EnvirnomentSelectionPanel/Challenge1
wait 1
expect scene 2
expect pref CurrentChallenge 1
# over the parking finish: Next goes back to the challenge list
key down Up
wait 19
key up Up
tap Canvas/CompletePanel/Card/Next
wait 1
expect scene 1
expect pref CameFromScene 4
expect active Canvas/EnvirnomentSelectionPanel
expect inactive Canvas/ModeSelectionPanel
quit
)");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The cases sit at the edges of the weather groups: 3 gives weather 0, 4 and 6 give 1, 7 and 9
// give 2. The value must therefore change between 3 and 4 and again between 6 and 7.
TEST_F(MenuScriptTest, AChallengeNumberPicksItsWeather) {
  // The progress group is written whole unless the night counter is there already.
  SeedPrefs({{{"FirstTimePlay", 1},
              {"FirstTime", 1},
              {"LevelsUnlocked_night", 1},
              {"FreeMode", 1},
              {"CompleteChallenges", 10}}});
  std::string script = std::string(kMenuUp);
  // Each challenge's drive goes back to the menu through the pause panel, and on to the list.
  for (const auto& [challenge, weather] :
       std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}}) {
    // Each round begins and ends on the main menu in scene 1, which is what lets the rounds follow
    // one another in a single run. The opening wait gives the menu time to take taps again after a
    // return.
    script += "wait 0.5\ntap Canvas/MainMenuPanel/Side/Play\nwait 0.6\n"
              "tap Canvas/ModeSelectionPanel/FreeMode/Button\nwait 0.6\n"
              "tap Canvas/EnvirnomentSelectionPanel/Challenge" +
              std::to_string(challenge) + "\nwait 1\nexpect scene 2\nexpect pref Weather " +
              std::to_string(weather) + "\nexpect pref CurrentChallenge " +
              std::to_string(challenge) +
              "\ntap Canvas/GamePlayCanvas/Pause\nframes 2\ntap Canvas/PausePanel/Card/Menu\n"
              "wait 1\nexpect scene 1\n";
  }
  // Added once after the loop, because a quit inside a round would end the run before the other
  // challenges.
  script += "quit\n";
  const ProgramResult run = Play(script);
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(MenuScriptTest, SettingsBarsFillWhileHeldAndSaveOnRelease) {
  SeedPrefs(kTutorialSeen);
  const ProgramResult run = Play(std::string(kMenuUp) + R"(
tap Canvas/MainMenuPanel/TopButtons/Settings
wait 0.6
expect active Canvas/SettingUIPanel
press Canvas/SettingUIPanel/Music/musicUp
wait 0.3
expect pref MusicVol 0.5
release Canvas/SettingUIPanel/Music/musicUp
frames 1
expect pref MusicVol 0.8 0.03
tap Canvas/SettingUIPanel/Traffic/TrafficMinus
frames 1
expect pref Traffic 1
tap Canvas/SettingUIPanel/Traffic/TrafficPlus
frames 1
expect pref Traffic 2
tap Canvas/SettingUIPanel/Traffic/TrafficPlus
frames 1
expect pref Traffic 3
tap Canvas/SettingUIPanel/Traffic/TrafficPlus
frames 1
expect pref Traffic 3
tap Canvas/SettingUIPanel/Close
wait 0.6
expect inactive Canvas/SettingUIPanel
expect active Canvas/MainMenuPanel
quit
)");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

} // namespace
} // namespace citybus
