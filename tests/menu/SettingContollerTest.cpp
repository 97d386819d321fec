/*
 * Checks the settings panel by calling its controller directly and comparing bars, saved keys,
 * sound volumes and the drive's values. Saved keys are set first, because opening the panel, in
 * the menu or in the driving scene, is what turns them into bars. From there a held control moves
 * only its bar, and the music with it for the music bar, while the release writes the key. In the
 * driving scene a release also copies the bars into the sound controller and GamePlay, but the
 * other sources and the bus wait until the panel is closed.
 */
#include "menu/SettingsFixture.h"
#include "platform/core/Clock.h"
#include "support/LogCapture.h"

#include <climits>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace citybus {
namespace {

using testing::LogCapture;
using testing::SettingsFixture;

// The bar, the saved key and the driving sound controller's field of each pair of hold
// controls.
struct HoldRow {
  const char* up;
  const char* down;
  // A pointer to member, so that one constant table can be used with whichever controller the
  // current test has opened.
  Image* SettingContoller::*bar;
  const char* key;
  float AudioManager::*driveField; // null for the sensitivity, which goes to GamePlay
};
// Several tests loop over this table, so a control added here is covered by all of them. Key and
// field don't always share a name: BusFxVol is copied to BusVol.
const HoldRow kHoldRows[] = {
    {"musicUp", "musicDown", &SettingContoller::musicVolLevelImages, "MusicVol",
     &AudioManager::musicVol},
    {"envirUp", "envirDown", &SettingContoller::envirnomentVolLevelImages, "AmbientVol",
     &AudioManager::AmbientVol},
    {"engineUp", "engineDown", &SettingContoller::engineVolLevelImages, "EngineVol",
     &AudioManager::EngineVol},
    {"busFxUp", "busFxDown", &SettingContoller::busFXVolLevelImages, "BusFxVol",
     &AudioManager::BusVol},
    {"buttonFxUp", "buttonFxDown", &SettingContoller::buttonVolLevelImages, "ButtonVol",
     &AudioManager::ButtonVol},
    {"SteeringSenUp", "SteeringSenDown", &SettingContoller::sensitivityLevelImages, "Steer",
     nullptr},
};

class SettingContollerTest : public SettingsFixture {
protected:
  // Goes through the controller on every call and keeps no Image pointer, so it stays right in the
  // tests that open the panel several times.
  float Bar(Image* SettingContoller::*bar) const { return (controller->*bar)->fillAmount; }
  float TrafficBar() const { return controller->traficOpcityVolLevelImages->fillAmount; }
  // The option must be 0, 1 or 2, as it indexes kOptions without a check.
  bool Marked(int option) const {
    return Widget(std::string("Controls/") + kOptions[option] + "/Selected").ActiveSelf();
  }
  // The order is that of the saved ControlIndex: 0 is Paddle, 1 Steering and 2 Tilt.
  static constexpr const char* kOptions[] = {"Paddle", "Steering", "Tilt"};
};

TEST_F(SettingContollerTest, AFirstRunShowsHalfVolumesFullSensitivityLowTrafficAndTheFirstScheme) {
  FirstRunDefaults();
  OpenMenu();
  for (const HoldRow& row : kHoldRows) {
    SCOPED_TRACE(row.key);
    // Sensitivity starts full and the five volumes start at half.
    EXPECT_FLOAT_EQ(Bar(row.bar),
                    row.bar == &SettingContoller::sensitivityLevelImages ? 1.0f : 0.5f);
  }
  // An empty bar means the lowest traffic level, not no traffic: levels 1, 2 and 3 stand at 0, 0.5
  // and 1.
  EXPECT_FLOAT_EQ(TrafficBar(), 0.0f);
  // The fallback of -1 tells a key that was really written as 0 from one that is still missing.
  EXPECT_EQ(prefs->GetInt("ControlIndex", -1), 0) << "written when missing";
  EXPECT_TRUE(Marked(0));
  EXPECT_FALSE(Marked(1));
  EXPECT_FALSE(Marked(2));
}

// The first-run defaults are left out on purpose, so the ambient key doesn't exist and its bar can
// be seen to read 0.
TEST_F(SettingContollerTest, SavedValuesOutsideTheirRangeStillGiveBarsWithinIt) {
  prefs->SetFloat("MusicVol", 3.0f);
  prefs->SetFloat("EngineVol", -1.0f);
  prefs->SetInt("Traffic", 7);
  prefs->SetInt("ControlIndex", 2);
  OpenMenu();
  EXPECT_EQ(Bar(&SettingContoller::musicVolLevelImages), 1.0f);
  EXPECT_EQ(Bar(&SettingContoller::engineVolLevelImages), 0.0f);
  EXPECT_EQ(Bar(&SettingContoller::envirnomentVolLevelImages), 0.0f) << "a missing key is 0";
  EXPECT_EQ(TrafficBar(), 1.0f);
  EXPECT_TRUE(Marked(2));
  EXPECT_FALSE(Marked(0));
}

TEST_F(SettingContollerTest, AnInfiniteSavedVolumeFillsItsBarAsAnyValuePastFullDoes) {
  const float infinity = std::numeric_limits<float>::infinity();
  // 0.25 is the ordinary value among the extremes; it shows that the limit leaves values inside
  // the range alone.
  const std::pair<float, float> cases[] = {
      {infinity, 1.0f}, {5.0f, 1.0f}, {1e30f, 1.0f}, {-infinity, 0.0f}, {0.25f, 0.25f}};
  for (const auto& [saved, bar] : cases) {
    SCOPED_TRACE(saved);
    prefs->SetFloat("MusicVol", saved);
    OpenMenu();
    EXPECT_EQ(Bar(&SettingContoller::musicVolLevelImages), bar);
  }
}

// Opening the panel also repairs the save: the bad index is overwritten with 0, not just shown as
// the first scheme. 3 is the first index past the end and -1 the first before the start.
TEST_F(SettingContollerTest, ASavedSchemeOutsideTheThreeReadsAsTheFirst) {
  for (const int saved : {3, 7, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(saved);
    prefs->SetInt("ControlIndex", saved);
    OpenMenu();
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(prefs->GetInt("ControlIndex", -9), 0);
  }
}

TEST_F(SettingContollerTest, EachHoldControlMovesOnlyItsBarAndItsReleaseSavesIt) {
  for (const HoldRow& row : kHoldRows) {
    for (const bool up : {true, false}) {
      const char* control = up ? row.up : row.down;
      SCOPED_TRACE(control);
      FirstRunDefaults();
      // Sensitivity defaults to 1, where its up control would have no room to move. Half lets all
      // six rows share the same expected numbers.
      prefs->SetFloat("Steer", 0.5f);
      OpenMenu();
      controller->VolBtnPressed(control);
      Frames(12); // 0.2 s
      for (const HoldRow& other : kHoldRows) {
        // Rows are compared by address, so both loops must take them by reference. From 0.5, 0.2 s
        // at 1 per second gives 0.7 up or 0.3 down, and the other five bars must stay at 0.5.
        const float expected = &other == &row ? (up ? 0.7f : 0.3f) : 0.5f;
        EXPECT_NEAR(Bar(other.bar), expected, 1e-4f) << other.key;
      }
      EXPECT_FLOAT_EQ(prefs->GetFloat(row.key), 0.5f) << "nothing is saved while held";
      controller->VolBtnUpPressed(control);
      EXPECT_FLOAT_EQ(prefs->GetFloat(row.key), Bar(row.bar));
      // Were the control still held, these three frames would move the bar by another 0.05 and
      // away from the saved value.
      Frames(3);
      EXPECT_FLOAT_EQ(prefs->GetFloat(row.key), Bar(row.bar)) << "the bar stops on release";
    }
  }
}

TEST_F(SettingContollerTest, BarsStopAtTheirEndsAndTheReleaseSavesTheEnd) {
  struct Case {
    const char* control;
    float start;
    float end;
  };
  const Case cases[] = {{"musicUp", 0.95f, 1.0f},
                        {"musicUp", 1.0f, 1.0f},
                        {"musicDown", 0.05f, 0.0f},
                        {"musicDown", 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " from " + std::to_string(c.start));
    prefs->SetFloat("MusicVol", c.start);
    OpenMenu();
    controller->VolBtnPressed(c.control);
    // Half a second would carry 0.95 to 1.45 and 0.05 to -0.45 without a limit. The ends are
    // compared exactly, since a limited value lands right on them.
    Frames(30);
    EXPECT_EQ(Bar(&SettingContoller::musicVolLevelImages), c.end);
    EXPECT_EQ(menuSound->Music->volume, c.end);
    controller->VolBtnUpPressed(c.control);
    EXPECT_EQ(prefs->GetFloat("MusicVol"), c.end);
  }
}

TEST_F(SettingContollerTest, TheMenuMusicFollowsTheMusicBarWhileItIsHeld) {
  FirstRunDefaults();
  OpenMenu();
  EXPECT_FLOAT_EQ(menuSound->Music->volume, 0.5f);
  controller->VolBtnPressed("musicDown");
  // Six frames are 0.1 s, which takes the volume from 0.5 to 0.4 before any release has saved it.
  Frames(6);
  EXPECT_NEAR(menuSound->Music->volume, 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(menuSound->Music->volume, Bar(&SettingContoller::musicVolLevelImages));
  controller->VolBtnUpPressed("musicDown");
  // Other bars leave the music as it is.
  Hold("envirUp", 6);
  EXPECT_NEAR(menuSound->Music->volume, 0.4f, 1e-4f);
}

TEST_F(SettingContollerTest, TrafficStepsBetweenItsThreeLevelsAndSavesEachAtOnce) {
  enum Step { Plus, Minus };
  struct Case {
    int saved;
    std::vector<Step> steps;
    int level;
    float bar;
  };
  // The steps past an end must be lost and not remembered. From 2, one plus and two minuses go 3,
  // 2, 1, and from 1 a third plus still leaves 3.
  const Case cases[] = {
      {1, {Minus}, 1, 0.0f},
      {1, {Plus}, 2, 0.5f},
      {1, {Plus, Plus}, 3, 1.0f},
      {1, {Plus, Plus, Plus}, 3, 1.0f},
      {3, {Minus}, 2, 0.5f},
      {3, {Minus, Minus, Minus}, 1, 0.0f},
      {2, {Plus, Minus, Minus}, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from level " + std::to_string(c.saved) + ", " + std::to_string(c.steps.size()) +
                 " steps");
    prefs->SetInt("Traffic", c.saved);
    OpenMenu();
    for (const Step step : c.steps) {
      step == Plus ? controller->TrafficOpacity_plus() : controller->TrafficOpacity_minus();
    }
    EXPECT_EQ(prefs->GetInt("Traffic"), c.level);
    EXPECT_EQ(TrafficBar(), c.bar);
  }
}

TEST_F(SettingContollerTest, OpeningThePanelOrPressingAHoldControlRunsTimeAgain) {
  FirstRunDefaults();
  engine.GetClock().SetTimeScale(0.0f);
  OpenMenu();
  EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
  // The clock has to be stopped again because opening the panel already set it running; otherwise
  // the press would have nothing to prove.
  engine.GetClock().SetTimeScale(0.0f);
  controller->VolBtnPressed("musicUp");
  EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
  Frames(6);
  EXPECT_NEAR(Bar(&SettingContoller::musicVolLevelImages), 0.6f, 1e-4f);
}

TEST_F(SettingContollerTest, ChoosingASchemeMarksOnlyItAndAnIndexWithNoOptionChangesNothing) {
  prefs->SetInt("ControlIndex", 1);
  OpenMenu();
  ASSERT_TRUE(Marked(1));
  // An index without an option leaves the saved scheme at 1 but still clears all three marks, so
  // the panel shows none as chosen until the next valid choice.
  controller->SelectContollerType(5);
  EXPECT_EQ(prefs->GetInt("ControlIndex"), 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(Marked(k)) << kOptions[k];
  }
  for (int chosen = 0; chosen < 3; ++chosen) {
    controller->SelectContollerType(chosen);
    EXPECT_EQ(prefs->GetInt("ControlIndex"), chosen);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Marked(k), k == chosen) << kOptions[k] << " after choosing " << chosen;
    }
  }
}

TEST_F(SettingContollerTest, AnUnknownControlMovesNothingAndItsReleaseSaysSo) {
  FirstRunDefaults();
  OpenMenu();
  LogCapture log("game");
  // The message must come once for the whole hold of 20 frames, so it belongs to the release and
  // isn't repeated per frame.
  Hold("volumeUp", 20);
  for (const HoldRow& row : kHoldRows) {
    // Wrapping one side in std::string compares the text; two plain char pointers would compare
    // addresses.
    EXPECT_FLOAT_EQ(prefs->GetFloat(row.key), row.key == std::string("Steer") ? 1.0f : 0.5f);
  }
  EXPECT_FLOAT_EQ(Bar(&SettingContoller::musicVolLevelImages), 0.5f);
  EXPECT_EQ(log.Count(spdlog::level::info, "none of the above"), 1);
  Hold("musicUp", 1);
  EXPECT_EQ(log.Count(spdlog::level::info, "none of the above"), 1) << "known names are quiet";
}

TEST_F(SettingContollerTest, TheMenuPanelLeavesAnyDriveAlone) {
  FirstRunDefaults();
  prefs->SetInt("ControlIndex", 2);
  // Here a drive exists beside the menu panel. The sensitivity, the traffic and the scheme are all
  // changed, and the drive must still hold 1, 1 and Paddle, because only a panel in the driving
  // scene passes them on.
  OpenMenu(true);
  Hold("SteeringSenDown", 30);
  controller->TrafficOpacity_plus();
  controller->SelectContollerType(1);
  EXPECT_EQ(gamePlay->steerSense, 1.0f);
  EXPECT_EQ(gamePlay->TrafficDensity, 1);
  EXPECT_EQ(gamePlay->AssignedControl, GamePlay::GameControl::Paddle);
}

TEST_F(SettingContollerTest, InTheDrivingSceneEveryReleaseCopiesTheBarsIntoTheDrive) {
  FirstRunDefaults();
  OpenDrive();
  Hold("engineUp", 12);
  Hold("SteeringSenDown", 18);
  for (const HoldRow& row : kHoldRows) {
    SCOPED_TRACE(row.key);
    const float copied =
        row.driveField != nullptr ? driveSound->*row.driveField : gamePlay->steerSense;
    EXPECT_FLOAT_EQ(copied, Bar(row.bar));
  }
  EXPECT_NEAR(driveSound->EngineVol, 0.7f, 1e-4f);
  EXPECT_NEAR(gamePlay->steerSense, 0.7f, 1e-4f);
  // Whatever the name: an unknown release copies too.
  controller->musicVolLevelImages->fillAmount = 0.25f;
  // The bar was set by hand, with no press, so only this release can have brought 0.25 to the
  // drive.
  controller->VolBtnUpPressed("nothing");
  EXPECT_FLOAT_EQ(driveSound->musicVol, 0.25f);
}

TEST_F(SettingContollerTest, InTheDrivingSceneTheMusicBarTurnsTheDrivingMusic) {
  FirstRunDefaults();
  OpenDrive();
  controller->VolBtnPressed("musicUp");
  Frames(6);
  EXPECT_NEAR(driveSound->Music->volume, 0.6f, 1e-4f);
  controller->VolBtnUpPressed("musicUp");
}

TEST_F(SettingContollerTest, InTheDrivingSceneSchemeAndTrafficGoStraightToTheDrive) {
  FirstRunDefaults();
  prefs->SetInt("ControlIndex", 2);
  OpenDrive();
  EXPECT_EQ(gamePlay->AssignedControl, GamePlay::GameControl::Paddle)
      << "the choice made while the panel wakes is not passed on";
  // The order matters: the invalid 7 comes right after Tilt and must leave it in place, which
  // shows that an unknown index passes nothing on.
  const struct {
    int index;
    GamePlay::GameControl scheme;
  } schemes[] = {{1, GamePlay::GameControl::Steering},
                 {0, GamePlay::GameControl::Paddle},
                 {2, GamePlay::GameControl::Tilt},
                 {7, GamePlay::GameControl::Tilt}};
  for (const auto& s : schemes) {
    controller->SelectContollerType(s.index);
    EXPECT_EQ(gamePlay->AssignedControl, s.scheme) << s.index;
  }
  controller->TrafficOpacity_plus();
  EXPECT_EQ(gamePlay->TrafficDensity, 2);
  controller->TrafficOpacity_plus();
  EXPECT_EQ(gamePlay->TrafficDensity, 3);
}

TEST_F(SettingContollerTest, ClosingTheDrivingPanelAppliesTheVolumesAndTheSensitivity) {
  FirstRunDefaults();
  OpenDrive();
  // 36 frames are 0.6 s, more than the 0.5 left above the starting half, so the engine bar ends at
  // exactly 1.
  Hold("engineUp", 36); // to the top of the bar
  Hold("envirDown", 15);
  Hold("SteeringSenDown", 24);
  // Until the close, the sources keep what they had.
  EXPECT_FLOAT_EQ(driveSound->EngineSound->volume, 0.5f * 0.65f);
  // The release has already given GamePlay the new sensitivity, but the bus keeps its old one
  // until the panel closes.
  EXPECT_FLOAT_EQ(bus->steeringSensitivity, 1.0f);
  controller->SaveAudioSettingsAtGamePlayScene();
  // Each source plays at its own share of the bar: 0.65 for the engine, 0.35 for the engine heard
  // inside and 0.5 for the ambient sound, whose bar came down from 0.5 to 0.25 in 15 frames.
  EXPECT_FLOAT_EQ(driveSound->EngineSound->volume, 0.65f);
  EXPECT_FLOAT_EQ(driveSound->EngineInternalSound->volume, 0.35f);
  EXPECT_NEAR(driveSound->Ambient->volume, 0.25f * 0.5f, 1e-4f);
  EXPECT_NEAR(bus->steeringSensitivity, 0.6f, 1e-4f);
}

// Needs no panel or fixture, as the count depends on the level alone. The counts don't grow
// evenly, 2, 4 and then 18, and a level outside 1 to 3 gives no number at all instead of the
// nearest one.
TEST(SettingContollerTraffic, SpawnCountsFollowTheTrafficLevel) {
  const struct {
    int level;
    std::optional<int> spawns;
  } cases[] = {{1, 2}, {2, 4}, {3, 18}, {0, std::nullopt}, {4, std::nullopt}, {-1, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(SettingContoller::SpawnsForTraffic(c.level), c.spawns) << c.level;
  }
}

} // namespace
} // namespace citybus
