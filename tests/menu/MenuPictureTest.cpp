// The menu drawn in a real 1280 x 720 window under Xvfb: one walk through its panels takes a
// screenshot of each, and each picture is checked by its pixels. Offline, so no banner loads
// over the bottom of the screen.
#include "platform/prefs/PreferenceStore.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace citybus {
namespace {

using testing::Brightness;
using testing::Picture;
using testing::ProgramOptions;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// The script that the program plays. DIR is replaced by the temporary directory before the run,
// and each screenshot's name must also stand in the list that SetUpTestSuite loads. The waits let
// a panel change finish before it is pictured. The last panel uses press and release in place of
// tap, so its picture is taken while the button is still down.
constexpr const char* kWalk = R"(frames 40
tap Canvas/TutBlackScreen
wait 0.6
screenshot DIR/main.png
tap Canvas/MainMenuPanel/Side/Garage
wait 1.5
screenshot DIR/garage.png
tap Canvas/GaragePanel/G_Play_btn
wait 0.8
screenshot DIR/mode.png
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.8
screenshot DIR/levels_day.png
tap Canvas/LevelSelectionPanel/Weathers/Night
wait 0.6
screenshot DIR/levels_night.png
tap Canvas/LevelSelectionPanel/Back
wait 0.8
tap Canvas/ModeSelectionPanel/FreeMode/Button
wait 0.8
screenshot DIR/challenges.png
tap Canvas/EnvirnomentSelectionPanel/Back
wait 0.8
tap Canvas/ModeSelectionPanel/Back
wait 0.8
tap Canvas/MainMenuPanel/TopButtons/Settings
wait 0.8
press Canvas/SettingUIPanel/Music/musicUp
wait 0.3
screenshot DIR/settings.png
release Canvas/SettingUIPanel/Music/musicUp
quit
)";

// Channels run from 0 to 255. Gold below is the narrower test: (190, 145, 80) is Yellow but not
// Gold, while whatever is Gold is Yellow as well.
bool Yellow(glm::vec3 c) {
  return c.r > 180 && c.g > 140 && c.b < 110;
}
bool Gold(glm::vec3 c) {
  return c.r > 200 && c.g > 150 && c.b < 110;
}
// Green must lead the other channels as well as be bright, which keeps white out: (90, 180, 60)
// passes and (255, 255, 255) does not.
bool Green(glm::vec3 c) {
  return c.g > 120 && c.g > c.r + 50 && c.g > c.b + 30;
}
// The green channel is not looked at, so a cyan such as (40, 200, 220) counts as blue too.
bool Blue(glm::vec3 c) {
  return c.b > 150 && c.b > c.r + 60;
}

class MenuPictureTest : public ::testing::Test {
public:
  // Runs the program once for the whole suite and keeps the pictures in memory. Without xvfb-run
  // it returns early and leaves pictures_ null, which SetUp takes as the sign to skip.
  static void SetUpTestSuite() {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      return;
    }
    TempDir data;
    {
      // Night bought with three levels open, and two challenges open.
      auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
      // Written in a block of its own so that the store is closed before the program opens the
      // same directory through --data-dir.
      prefs->SetInt("NightWeather", 1);
      prefs->SetInt("LevelsUnlocked_night", 3);
      prefs->SetInt("FreeMode", 1);
      prefs->SetInt("CompleteChallenges", 2);
    }
    std::string walk = kWalk;
    // Searches again after each replacement until no DIR is left, one for each of the seven
    // screenshots.
    for (std::size_t at = walk.find("DIR"); at != std::string::npos; at = walk.find("DIR")) {
      walk.replace(at, 3, data.Path().string());
    }
    WriteFile(data.Path() / "walk.txt", walk);
    ProgramOptions options;
    options.wrapper = "xvfb-run";
    // The pixel positions in all the checks below are for exactly this screen size; Get() checks
    // the pictures against it.
    options.xvfbScreen = "1280x720x24";
    // Turns off only the leak report of a build with AddressSanitizer; its other errors are still
    // reported.
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const testing::ProgramResult run =
        RunProgram({"--offline", "--data-dir", data.Path().string(), "--fixed-dt", "0.02",
                    "--script", (data.Path() / "walk.txt").string()},
                   options);
    // The program's error output is kept because Get() prints it when a picture is missing, which
    // is where a walk that broke off shows up.
    log_ = new std::string(run.err);
    pictures_ = new std::map<std::string, Picture>;
    // Loaded while the temporary directory still exists, since `data` ends with this function.
    for (const char* name :
         {"main", "garage", "mode", "levels_day", "levels_night", "challenges", "settings"}) {
      pictures_->emplace(name,
                         Picture::Load((data.Path() / (std::string(name) + ".png")).string()));
    }
  }
  static void TearDownTestSuite() {
    // Deleting null does nothing, so this also serves a suite that was skipped.
    delete pictures_;
    delete log_;
    pictures_ = nullptr;
    log_ = nullptr;
  }
  void SetUp() override {
    if (pictures_ == nullptr) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
  }
  // A missing picture or a wrong size is recorded without stopping the caller, so each check tests
  // Loaded() itself before it reads pixels. A name that is not in the loaded list makes at()
  // throw.
  static const Picture& Get(const std::string& name) {
    const Picture& picture = pictures_->at(name);
    EXPECT_TRUE(picture.Loaded()) << name << " was not written:\n" << *log_;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    return picture;
  }

  static std::map<std::string, Picture>* pictures_;
  static std::string* log_;
};

std::map<std::string, Picture>* MenuPictureTest::pictures_ = nullptr;
std::string* MenuPictureTest::log_ = nullptr;

void TheMainMenuShowsItsTitleButtonsCoinsAndTheBus() {
  const Picture& p = MenuPictureTest::Get("main");
  if (!p.Loaded()) {
    return;
  }
  // The four numbers are two opposite corners, left and top, then right and bottom. This area
  // holds 310 x 70 = 21700 pixels, so a little under a tenth must be yellow, enough for lettering
  // without fixing its exact shape.
  EXPECT_GT(p.Count(80, 80, 390, 150, Yellow), 2000) << "the yellow title";
  EXPECT_TRUE(Green(p.Around(330, 333))) << "the PLAY button";
  EXPECT_GT(p.CountWhite(215, 315, 310, 350), 150) << "with its caption";
  EXPECT_GT(p.Count(505, 18, 555, 66, Gold), 600) << "the coin of the coin bar";
  EXPECT_GT(p.Count(630, 25, 700, 60, Gold), 200) << "and its balance";
  EXPECT_GT(p.Count(470, 220, 1050, 520, Yellow), 30000) << "the selected bus behind the menu";
}

void TheGarageShowsTheBusItsNameAndTheUpgradeRows() {
  const Picture& p = MenuPictureTest::Get("garage");
  if (!p.Loaded()) {
    return;
  }
  EXPECT_GT(p.Count(150, 150, 700, 460, Yellow), 15000) << "the bus on its turntable";
  // Upper limits this time: the colour that proves the bus is there must be almost absent where
  // the controls stand.
  EXPECT_LT(p.Count(700, 160, 830, 460, Yellow), 100) << "clear of the next-bus arrow";
  EXPECT_LT(p.Count(830, 160, 1250, 450, Yellow), 100) << "and of the upgrade card";
  // The turntable's top lies in the dark around the pool of light the bus stands in.
  EXPECT_GT(Brightness(p.Around(385, 400, 6)), Brightness(p.Around(110, 440, 6)) + 15.0f);
  EXPECT_GT(p.CountWhite(308, 480, 505, 515), 400) << "the bus's name";
  for (int y : {186, 256, 325, 394}) {
    EXPECT_TRUE(Green(p.Around(1185, y, 3))) << "an upgrade button at " << y;
  }
  EXPECT_TRUE(Yellow(p.Around(845, 500, 3))) << "the worn paint's swatch";
  EXPECT_TRUE(Green(p.Around(1200, 610))) << "DRIVE";
}

void TheModeCardsShowTheHighlightAndTheLock() {
  const Picture& p = MenuPictureTest::Get("mode");
  if (!p.Loaded()) {
    return;
  }
  EXPECT_TRUE(Green(p.Around(1013, 250))) << "pick and drop";
  EXPECT_TRUE(Gold(p.Around(845, 400, 2))) << "its highlight frame";
  EXPECT_TRUE(Blue(p.Around(640, 250))) << "free mode, open";
  // Taken at the same height as the highlight above but on the other card, so a frame drawn round
  // both would fail.
  EXPECT_FALSE(Gold(p.Around(470, 400, 2))) << "and not highlighted";
  EXPECT_GT(p.Count(230, 320, 300, 400, Gold), 1500) << "the long route's padlock";
  EXPECT_GT(p.Count(240, 420, 350, 455, Gold), 300) << "and its price";
}

void TheLevelPagesShowTheChosenTabAndTheOpenLevels() {
  const Picture& day = MenuPictureTest::Get("levels_day");
  const Picture& night = MenuPictureTest::Get("levels_night");
  if (!day.Loaded() || !night.Loaded()) {
    return;
  }
  // The chosen tab wears a gold frame, the others not.
  EXPECT_TRUE(Gold(day.Around(250, 143, 1)));
  EXPECT_FALSE(Gold(day.Around(518, 143, 1)));
  // The same two points as for the day page with the answers exchanged, which shows that the frame
  // moved with the tap and is not a fixed part of either tab.
  EXPECT_TRUE(Gold(night.Around(518, 143, 1)));
  EXPECT_FALSE(Gold(night.Around(250, 143, 1)));
  // Day: only level 1 is open; night: the first three, on the blue page.
  EXPECT_GT(Brightness(day.Around(300, 250)), 120.0f);
  // The saved data opens no day levels, so the page shows the state of a new player, unlike the
  // night page.
  EXPECT_LT(Brightness(day.Around(440, 250)), 80.0f) << "level 2 is covered";
  EXPECT_GT(day.Count(460, 250, 500, 295, Gold), 400) << "by its padlock";
  // The cards stand 160 pixels apart, so 290, 450 and 610 are the three levels opened by
  // LevelsUnlocked_night, and the next step, 770, is the first locked one.
  for (int x : {290, 450, 610}) {
    EXPECT_TRUE(Blue(night.Around(x, 245))) << "open night level at " << x;
  }
  EXPECT_FALSE(Blue(night.Around(770, 245))) << "night level 4 is locked";
  EXPECT_GT(night.Count(780, 250, 820, 295, Gold), 400);
}

void TheChallengeListShowsTheOpenCardsAndTheirJoiningBar() {
  const Picture& p = MenuPictureTest::Get("challenges");
  if (!p.Loaded()) {
    return;
  }
  EXPECT_TRUE(Yellow(p.Around(300, 200))) << "challenge 1";
  EXPECT_TRUE(Yellow(p.Around(700, 200))) << "challenge 2, open";
  // The point lies between the cards sampled at 300 and 700; the next one, 840, lies between 700
  // and 1100. With CompleteChallenges at 2, only the first bar is filled.
  EXPECT_TRUE(Yellow(p.Around(440, 244, 1))) << "the bar joining them is full";
  EXPECT_FALSE(Yellow(p.Around(840, 244, 1))) << "the next bar is empty";
  // Compared with the open card and not with a fixed level, so the check follows the lighting of
  // the page.
  EXPECT_LT(Brightness(p.Around(1100, 200)), 0.6f * Brightness(p.Around(300, 200)))
      << "challenge 3 lies under its lock";
}

void TheSettingsBarFillsWhileItsPlusIsHeld() {
  const Picture& p = MenuPictureTest::Get("settings");
  if (!p.Loaded()) {
    return;
  }
  EXPECT_GT(p.CountWhite(565, 90, 715, 125), 300) << "the title";
  // Both bars are sampled at x = 650. The engine bar, which nobody touched, is filled at 560 but
  // not at 650, so blue at 650 on the music bar can only come from holding its plus.
  EXPECT_TRUE(Blue(p.Around(650, 184, 2))) << "the music bar is past half way";
  EXPECT_FALSE(Blue(p.Around(650, 323, 2))) << "the engine bar is still at half";
  EXPECT_TRUE(Blue(p.Around(560, 323, 2)));
}

// One walk draws every picture, so they are checked together.
TEST_F(MenuPictureTest, EveryMenuPanelIsDrawnAsAPlayerSeesIt) {
  {
    // Names the panel in any failure, as all of them share one test. The checks are plain
    // functions, so one that returns early for want of its picture does not keep the others from
    // running.
    SCOPED_TRACE("TheMainMenuShowsItsTitleButtonsCoinsAndTheBus");
    TheMainMenuShowsItsTitleButtonsCoinsAndTheBus();
  }
  {
    SCOPED_TRACE("TheGarageShowsTheBusItsNameAndTheUpgradeRows");
    TheGarageShowsTheBusItsNameAndTheUpgradeRows();
  }
  {
    SCOPED_TRACE("TheModeCardsShowTheHighlightAndTheLock");
    TheModeCardsShowTheHighlightAndTheLock();
  }
  {
    SCOPED_TRACE("TheLevelPagesShowTheChosenTabAndTheOpenLevels");
    TheLevelPagesShowTheChosenTabAndTheOpenLevels();
  }
  {
    SCOPED_TRACE("TheChallengeListShowsTheOpenCardsAndTheirJoiningBar");
    TheChallengeListShowsTheOpenCardsAndTheirJoiningBar();
  }
  {
    SCOPED_TRACE("TheSettingsBarFillsWhileItsPlusIsHeld");
    TheSettingsBarFillsWhileItsPlusIsHeld();
  }
}

} // namespace
} // namespace citybus
