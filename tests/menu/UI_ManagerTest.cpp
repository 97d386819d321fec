// The menu's controller on the real menu scene, headless: entry panels, panel moves, locks,
// the mode highlight and the sound switch.
#include "menu/UI_Manager.h"

#include "ads/AdsManager.h"
#include "menu/UISelectedController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

class UI_ManagerTest : public testing::GameFixture {
protected:
  // Boots with these keys saved (the boot keeps what it finds, apart from CameFromScene), then
  // opens the menu as a drive's way out would, with CameFromScene set.
  void OpenMenu(int cameFrom, std::vector<std::pair<const char*, int>> saved = {}) {
    prefs->SetInt("FirstTimePlay", 1);
    for (const auto& [key, value] : saved) {
      prefs->SetInt(key, value);
    }
    StartGame();
    engine->Services().audio = audio.get();
    ASSERT_TRUE(RunUntilScene(1));
    prefs->SetInt("CameFromScene", cameFrom);
    engine->Scenes().LoadScene(1);
    Frames(2);
    menu = UI_Manager::Instance;
    ASSERT_NE(menu, nullptr);
  }
  bool Shown(const char* path) const {
    SceneObject* object = engine->Scenes().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object != nullptr && object->ActiveInHierarchy();
  }
  // Lets the panel animations run out.
  void Settle() { Frames(40); }

  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  UI_Manager* menu = nullptr;
};

TEST_F(UI_ManagerTest, CameFromSceneChoosesThePanelTheMenuOpensOn) {
  const struct {
    int cameFrom;
    bool mainMenu, levels, challenges, coins, garageBus;
  } cases[] = {{0, true, false, false, true, true},
               {3, false, true, false, true, true},
               {2, false, true, false, true, true},
               {4, true, false, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cameFrom);
    OpenMenu(c.cameFrom);
    EXPECT_EQ(Shown("Canvas/MainMenuPanel"), c.mainMenu);
    EXPECT_EQ(Shown("Canvas/LevelSelectionPanel"), c.levels);
    EXPECT_EQ(Shown("Canvas/EnvirnomentSelectionPanel"), c.challenges);
    EXPECT_FALSE(Shown("Canvas/ModeSelectionPanel"));
    // Whatever the last drive's mode, the menu starts out on pick and drop.
    EXPECT_EQ(AdsManager::Instance->Mode, 2);
    if (c.levels) {
      // The level list arrives behind the touch blocker, which its opening animation lifts.
      EXPECT_TRUE(Shown("Canvas/NoTouchPanel"));
      Settle();
      EXPECT_FALSE(Shown("Canvas/NoTouchPanel"));
    }
    TearDown();
    prefs = PreferenceStore::InMemory();
  }
}

TEST_F(UI_ManagerTest, PanelMovesWaitForTheirAnimationAndUnknownStepsDoNothing) {
  OpenMenu(0);
  menu->Initialize(3);
  menu->Initialize(4);
  Settle();
  EXPECT_TRUE(Shown("Canvas/MainMenuPanel"));
  EXPECT_EQ(menu->AfterAnimation, 0);

  menu->Initialize(5);
  Frames(2);
  // Still closing: nothing has switched yet.
  EXPECT_TRUE(Shown("Canvas/MainMenuPanel"));
  EXPECT_FALSE(Shown("Canvas/ModeSelectionPanel"));
  Settle();
  EXPECT_FALSE(Shown("Canvas/MainMenuPanel"));
  EXPECT_TRUE(Shown("Canvas/ModeSelectionPanel"));
  EXPECT_TRUE(Shown("Canvas/TopCoinsBar"));
  EXPECT_FALSE(Shown("BusesHolder"));

  // The garage's back only records where it comes from; its own control plays the move.
  menu->InitializeBack("Garage");
  Settle();
  EXPECT_EQ(menu->BackFrom, "Garage");
  EXPECT_TRUE(Shown("Canvas/ModeSelectionPanel"));

  // Back from the mode selection shows the main menu with the selected bus behind it, and no
  // coin bar.
  prefs->SetInt("SelectedVehicle", 2);
  menu->InitializeBack("ModeSelection");
  Settle();
  EXPECT_TRUE(Shown("Canvas/MainMenuPanel"));
  EXPECT_FALSE(Shown("Canvas/TopCoinsBar"));
  EXPECT_TRUE(Shown("BusesHolder"));
  EXPECT_EQ(menu->ShownBus(), 2);
}

TEST_F(UI_ManagerTest, LevelLocksFollowTheWeathersOwnCount) {
  OpenMenu(3, {{"LevelsUnlocked_s", 0},
               {"LevelsUnlocked_night", 4},
               {"LevelsUnlocked_snow", 20},
               {"NightWeather", 1},
               {"SnowWeather", 1}});
  const auto openButtons = [&](const std::vector<SceneObject*>& locks) {
    int open = 0;
    for (const SceneObject* lock : locks) {
      open += lock->ActiveSelf() ? 0 : 1;
    }
    return open;
  };
  menu->SelectWeather(0);
  EXPECT_EQ(openButtons(menu->LevelDay_Locks), 1) << "level 1 is open even at a count of 0";
  // Night and snow share one page: switching between them re-locks it by the other count.
  menu->SelectWeather(1);
  EXPECT_EQ(openButtons(menu->LevelNightSnow_Locks), 4);
  menu->SelectWeather(2);
  EXPECT_EQ(openButtons(menu->LevelNightSnow_Locks), 11);
  EXPECT_EQ(AdsManager::Instance->Weather, 2);
  // A tab that does not exist changes nothing.
  menu->SelectWeather(7);
  EXPECT_EQ(AdsManager::Instance->Weather, 2);
  EXPECT_EQ(menu->CurrentWeather(), 2);
}

TEST_F(UI_ManagerTest, BuyingAnUnlockTakesTheCoinsEvenWhenItIsOwned) {
  OpenMenu(0, {{"Coins", 200000}});
  EXPECT_TRUE(menu->AllPanel_Locks[1]->ActiveSelf() == false); // free mode is open from the start
  EXPECT_TRUE(menu->AllPanel_Locks[3]->ActiveSelf());
  menu->PurchasesWithCoins("Snow");
  EXPECT_EQ(prefs->GetInt("Coins"), 135000);
  EXPECT_FALSE(menu->AllPanel_Locks[3]->ActiveSelf());
  menu->PurchasesWithCoins("Snow");
  EXPECT_EQ(prefs->GetInt("Coins"), 70000);
  EXPECT_EQ(prefs->GetInt("SnowWeather"), 1);
  menu->PurchasesWithCoins("Moon");
  EXPECT_EQ(prefs->GetInt("Coins"), 70000);
}

TEST_F(UI_ManagerTest, TheModeHighlightFollowsTheSavedIndex) {
  OpenMenu(0);
  // The highlight wakes with its panel.
  menu->Initialize(5);
  Settle();
  auto* highlight =
      engine->Scenes().Find("Canvas/ModeSelectionPanel")->GetComponent<UISelectedController>();
  ASSERT_NE(highlight, nullptr);
  ASSERT_EQ(highlight->Btns.size(), 3u);
  // First visit: pick and drop, the third option, is highlighted.
  EXPECT_EQ(prefs->GetInt("ModeSelectBtnIndex"), 2);
  const auto highlighted = [&] {
    std::vector<bool> on;
    for (const auto& option : highlight->Btns) {
      EXPECT_NE(option.selected->ActiveSelf(), option.unSelected->ActiveSelf());
      on.push_back(option.selected->ActiveSelf());
    }
    return on;
  };
  EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, true}));
  highlight->SetSelectedBtns(0);
  EXPECT_EQ(highlighted(), (std::vector<bool>{true, false, false}));
  // An index past the options highlights none.
  highlight->SetSelectedBtns(3);
  EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false}));
}

TEST_F(UI_ManagerTest, TheSoundSwitchPausesAndResumesEverySound) {
  OpenMenu(0);
  EXPECT_FALSE(audio->Paused());
  menu->ToggleSound();
  EXPECT_TRUE(audio->Paused());
  EXPECT_EQ(prefs->GetInt("SoundEnabled"), 1 - 1);
  menu->ToggleSound();
  EXPECT_FALSE(audio->Paused());
  EXPECT_EQ(prefs->GetInt("SoundEnabled"), 1);

  // Saved off, the menu opens silent.
  prefs->SetInt("SoundEnabled", 0);
  engine->Scenes().LoadScene(1);
  Frames(2);
  EXPECT_TRUE(audio->Paused());
}

TEST_F(UI_ManagerTest, ASavedBusOutsideTheGarageShowsTheFirstOne) {
  OpenMenu(0, {{"SelectedVehicle", 40}});
  EXPECT_EQ(menu->ShownBus(), 0);
  EXPECT_TRUE(menu->Buses.front().Bus->ActiveSelf());
}

} // namespace
} // namespace citybus
