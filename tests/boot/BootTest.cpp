#include "ads/AdsManager.h"
#include "boot/LoadMainMenu.h"
#include "boot/Load_Scene.h"
#include "boot/Notify.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace citybus {
namespace {

using ::testing::ElementsAreArray;

class BootTest : public testing::GameFixture {
protected:
  // Puts the type in front of each value, so a comparison fails when a key holds the right number
  // under the wrong type, as with an int 1 in place of a float 1.
  std::map<std::string, std::string> Saved() const {
    std::map<std::string, std::string> saved;
    for (const auto& entry : prefs->Entries()) {
      saved[entry.key] = std::string(PreferenceStore::TypeName(entry.type)) + " " + entry.text;
    }
    return saved;
  }
};

TEST_F(BootTest, FreshInstallWritesExactlyTheFirstRunValuesAndReachesTheMenu) {
  StartGame();
  ASSERT_TRUE(RunUntilScene(1));
  // The first-run values, and the menu's own on its arrival: the tutorial shown and the
  // placeholder profile.
  const std::map<std::string, std::string> expected = {{"AmbientVol", "float 0.5"},
                                                       {"BusFxVol", "float 0.5"},
                                                       {"ButtonVol", "float 0.5"},
                                                       {"CameFromScene", "int 0"},
                                                       {"CheckPoint_LevelsUnlocked_s", "int 1"},
                                                       {"Coins", "int 500"},
                                                       {"CompleteChallenges", "int 1"},
                                                       {"DOB", "string 1990/1/1"},
                                                       {"EngineVol", "float 0.5"},
                                                       {"FirstTimePlay", "int 1"},
                                                       {"FreeMode", "int 1"},
                                                       {"GameStarted", "int 1"},
                                                       {"HighWayMode", "int 0"},
                                                       {"LevelsUnlocked_night", "int 1"},
                                                       {"LevelsUnlocked_s", "int 1"},
                                                       {"LevelsUnlocked_snow", "int 1"},
                                                       {"MusicVol", "float 0.5"},
                                                       {"Name", "string Robin"},
                                                       {"NightWeather", "int 0"},
                                                       {"Parking_LevelsUnlocked_s", "int 1"},
                                                       {"SnowWeather", "int 0"},
                                                       {"SoundEnabled", "int 1"},
                                                       {"Steer", "float 1"},
                                                       {"Traffic", "int 1"},
                                                       {"Vehicle0", "string Unlocked"}};
  // The maps must match in full, so an extra key fails as surely as an absent one. A preference
  // newly written by the boot or by the menu's arrival has to be added above.
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(engine->Scenes().ActiveScene()->Name(), "_MainMenu");
  ASSERT_EQ(analytics.Events().size(), 1u);
  EXPECT_EQ(analytics.Events()[0].kind, "custom");
  EXPECT_EQ(analytics.Events()[0].name, kVersion);
}

TEST_F(BootTest, StoredValuesAreKeptOrResetAsEveryBootDecides) {
  // Each case writes to an empty store before the game starts and reads the same store once the
  // menu is up, so before stands for what an earlier run left.
  struct Case {
    const char* what;
    std::function<void(PreferenceStore&)> before;
    std::function<void(PreferenceStore&)> check;
  };
  // The checks read with a default of -1 where 0 is a possible answer, so that an absent key
  // cannot pass for a stored 0.
  const Case cases[] = {
      {"a balance of 0 is kept", [](auto& p) { p.SetInt("Coins", 0); },
       [](auto& p) { EXPECT_EQ(p.GetInt("Coins", -1), 0); }},
      // A group cut short (by an older version killed mid-boot) is completed key by key, so
      // free mode is never left locked for want of its key.
      {"a progress group with only its night counter is completed around it",
       [](auto& p) { p.SetInt("LevelsUnlocked_night", 4); },
       [](auto& p) {
         EXPECT_EQ(p.GetInt("LevelsUnlocked_night"), 4);
         EXPECT_EQ(p.GetInt("FreeMode", -1), 1);
         EXPECT_EQ(p.GetInt("LevelsUnlocked_snow", -1), 1);
         EXPECT_EQ(p.GetInt("CompleteChallenges", -1), 1);
       }},
      {"a settings group with only its ambient volume is completed around it",
       [](auto& p) {
         p.SetFloat("AmbientVol", 0.2f);
         p.SetFloat("EngineVol", 0.9f);
         p.SetInt("SoundEnabled", 0);
       },
       [](auto& p) {
         EXPECT_FLOAT_EQ(p.GetFloat("AmbientVol"), 0.2f);
         EXPECT_FLOAT_EQ(p.GetFloat("EngineVol"), 0.9f);
         EXPECT_EQ(p.GetInt("SoundEnabled", -1), 0) << "a value present is kept";
         EXPECT_FLOAT_EQ(p.GetFloat("Steer"), 1.0f);
         EXPECT_EQ(p.GetInt("Traffic"), 1);
       }},
      {"the menu hand-over is reset", [](auto& p) { p.SetInt("CameFromScene", 3); },
       [](auto& p) { EXPECT_EQ(p.GetInt("CameFromScene", -1), 0); }},
      {"the starter bus is always owned", [](auto& p) { p.SetString("Vehicle0", "Locked"); },
       [](auto& p) { EXPECT_EQ(p.GetString("Vehicle0"), "Unlocked"); }},
      {"progress already made is untouched",
       [](auto& p) {
         // The counter of 7 differs from the first-run value of 1, so a boot that wrote its
         // defaults over it would show. SelectedVehicle is not among the first-run values at all.
         p.SetInt("LevelsUnlocked_s", 7);
         p.SetInt("SelectedVehicle", 2);
         p.SetInt("FirstTimePlay", 1);
       },
       [](auto& p) {
         EXPECT_EQ(p.GetInt("LevelsUnlocked_s"), 7);
         EXPECT_EQ(p.GetInt("SelectedVehicle"), 2);
         EXPECT_EQ(p.GetInt("FirstTimePlay"), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last game goes before its store does: its menu saves the garage view as it closes.
    engine.reset();
    prefs = PreferenceStore::InMemory();
    c.before(*prefs);
    StartGame();
    ASSERT_TRUE(RunUntilScene(1));
    c.check(*prefs);
  }
}

TEST_F(BootTest, QualityFollowsTheDevicesMemory) {
  // The step lies exactly at 2300 MB: one megabyte less gives level 0, and from there up it is
  // level 5.
  const std::pair<int, int> cases[] = {{512, 0}, {2299, 0}, {2300, 5}, {8192, 5}};
  for (const auto& [memoryMb, level] : cases) {
    // Level 3 is neither of the two outcomes, so a boot that left the quality alone would fail
    // every case.
    quality.SetQualityLevel(3);
    StartGame(memoryMb);
    Frames(1);
    EXPECT_EQ(quality.Level(), level) << memoryMb << " MB";
  }
}

TEST_F(BootTest, ProgressBarAndLabelReachTheEndWhenTheSceneIsBuilt) {
  StartGame();
  // The boot object is looked up after one frame, while the load is under way and the boot scene
  // is still the active one.
  Frames(1);
  auto* boot = engine->Scenes().FindObjectOfType<Load_Scene>();
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->VersionText->text, "V 9.8.7");
  EXPECT_EQ(boot->LoadingText->text, "0 %") << "the first frame shows the load just begun";
  // The bar is progress divided by 0.9 and held between 0 and 1, so 0.45 fills half of it and both
  // 0.9 and 1.0 fill it whole. The label is the bar times 100 without rounding, which is why a
  // third reads 33.333336.
  const struct {
    float progress;
    float bar;
    const char* text;
  } cases[] = {{0.0f, 0.0f, "0 %"},   {0.45f, 0.5f, "50 %"}, {0.3f, 1.0f / 3.0f, "33.333336 %"},
               {0.9f, 1.0f, "100 %"}, {1.0f, 1.0f, "100 %"}, {-0.2f, 0.0f, "0 %"}};
  for (const auto& c : cases) {
    boot->ShowProgress(c.progress);
    EXPECT_NEAR(boot->Loadingbar->Value(), c.bar, 1e-6f) << c.progress;
    EXPECT_EQ(boot->LoadingText->text, c.text) << c.progress;
  }

  // The menu is built a part a frame; the bar moves with it and is full before it opens.
  std::vector<float> shown;
  // The bar is read before each frame because the frame that opens the menu also removes it. The
  // limit of 100 readings ends the loop if the menu never comes.
  while (ActiveIndex() == 0 && shown.size() < 100) {
    shown.push_back(boot->Loadingbar->Value());
    Frames(1);
  }
  // The boot scene, and its bar, went with the menu's arrival.
  ASSERT_EQ(ActiveIndex(), 1);
  ASSERT_GE(shown.size(), 3u);
  // The last case above left the bar at 0, so the readings start from empty. A table ending on a
  // full bar would break the rising order.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown[1], 0.0f);
  EXPECT_LT(shown[1], 1.0f) << "part of the way after the first part";
  EXPECT_FLOAT_EQ(shown.back(), 1.0f);
}

TEST_F(BootTest, LeavingTheAppQueuesOneWeekOfRemindersAndReturningClearsThem) {
  // Planted before the start, so that the empty list after the boot shows a clearing and not
  // merely that nothing was queued.
  notifications.Schedule(60, "old", "left from an earlier run", {1, 0, 0, 1}, 0, true);
  StartGame();
  ASSERT_TRUE(RunUntilScene(1));
  EXPECT_TRUE(notifications.Pending().empty()) << "a start clears what was pending";

  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  // Leaving again, and then being paused twice with no return between, must still give seven
  // reminders and not fourteen or more: each pause replaces what was queued.
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(true);
  ASSERT_EQ(notifications.Pending().size(), 7u);
  auto* notify = engine->Scenes().FindObjectOfType<Notify>();
  ASSERT_NE(notify, nullptr) << "the reminders are still there in the menu";
  // Reminders fall due a whole number of days after the fixture's time: day 1 at 86400 seconds and
  // day 7 at 604800. Their order in the list matches the order of the texts in Content.
  for (int day = 1; day <= 7; ++day) {
    const LocalNotification& n = notifications.Pending()[day - 1];
    EXPECT_EQ(n.dueUnixSeconds, kNow + day * 86400);
    EXPECT_EQ(n.title, notify->title);
    EXPECT_EQ(n.text, notify->Content[day - 1]);
    EXPECT_EQ(n.smallIconColor, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(n.smallIcon, 0);
    EXPECT_TRUE(n.showLargeIcon);
  }

  engine->SetApplicationPaused(false);
  EXPECT_TRUE(notifications.Pending().empty());
}

TEST_F(BootTest, ASecondBootLeavesOneSelectionHolderWithItsValues) {
  StartGame();
  ASSERT_TRUE(RunUntilScene(1));
  AdsManager* first = AdsManager::Instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Mode, 2) << "the menu starts out on pick and drop";
  EXPECT_EQ(first->Weather, 0);
  // The menu had set 0, so a 1 after the second boot can only have come through the surviving
  // holder.
  first->Weather = 1;

  engine->Scenes().LoadScene(0);
  // Scene 0 has to be waited for first. The menu is the active scene when the load is asked for,
  // so waiting for scene 1 alone could be satisfied before the second boot had begun.
  ASSERT_TRUE(RunUntilScene(0));
  ASSERT_TRUE(RunUntilScene(1));
  EXPECT_EQ(AdsManager::Instance, first);
  EXPECT_EQ(first->Weather, 1) << "the menu preselects the weather the holder kept";
  // Instance names a single object and would not show a duplicate, so the running behaviours are
  // counted one by one.
  int holders = 0;
  for (Behaviour* behaviour : engine->Scenes().Behaviours()) {
    holders += dynamic_cast<AdsManager*>(behaviour) != nullptr ? 1 : 0;
  }
  EXPECT_EQ(holders, 1);

  engine.reset();
  EXPECT_EQ(AdsManager::Instance, nullptr) << "nothing dangles once the game ends";
}

TEST_F(BootTest, LoadMainMenuSendsThePlayerToTheMenu) {
  StartGame();
  ASSERT_TRUE(RunUntilScene(1));
  engine->Scenes().LoadScene(2);
  Frames(1);
  // Adding the component is all it takes: nothing is called on it, and one frame later the menu is
  // the active scene.
  engine->Scenes().ActiveScene()->CreateObject("Exit").AddComponent<LoadMainMenu>();
  Frames(1);
  EXPECT_EQ(ActiveIndex(), 1);
}

} // namespace
} // namespace citybus
