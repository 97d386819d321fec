// Paint in the garage, headless on the real menu scene: the swatches offer the bus's colours
// from data/garage.json, a locked one unlocks through the rewarded ad, and the bus wears its
// colour in the garage and in the drive.
#include "menu/GaragePaint.h"

#include "ads/AdsManager.h"
#include "boot/SavedKeys.h"
#include "bus/BusCatalogue.h"
#include "bus/BusPaint.h"
#include "menu/GarageData.h"
#include "menu/UI_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// Built from the source directory given at compile time, so the tests read the game's own data
// whatever directory they are started in.
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

class GaragePaintTest : public testing::GameFixture {
protected:
  // The saved pairs are written before StartGame, so the menu finds them as it would find the
  // record of an earlier session. An ASSERT in here leaves only this helper, not the test that
  // called it.
  void OpenGarage(std::vector<std::pair<std::string, int>> saved = {}) {
    prefs->SetInt("FirstTimePlay", 1);
    for (const auto& [key, value] : saved) {
      prefs->SetInt(key, value);
    }
    StartGame();
    engine->Services().audio = audio.get();
    engine->Services().ui = &ui;
    engine->Services().ads = &ads;
    ASSERT_TRUE(RunUntilScene(1));
    Frames(2);
    menu = UI_Manager::Instance;
    ASSERT_NE(menu, nullptr);
    menu->Initialize(6);
    Frames(60);
    ASSERT_TRUE(Find("Canvas/GaragePanel")->ActiveInHierarchy());
  }
  // A missing path fails the test here and returns null. Shown() then answers false, so a mistyped
  // path cannot quietly satisfy an EXPECT_FALSE.
  SceneObject* Find(const std::string& path) const {
    SceneObject* object = engine->Scenes().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object;
  }
  bool Shown(const std::string& path) const {
    const SceneObject* object = Find(path);
    return object != nullptr && object->ActiveInHierarchy();
  }
  // The expected colour is read from the garage data loaded by the fixture itself, not asked of
  // the menu under test.
  glm::vec3 Paint(int bus, int colour) const {
    return garage.Buses()[static_cast<std::size_t>(bus)].colours[static_cast<std::size_t>(colour)];
  }
  // Reads the paint off the model on show, so a menu that recorded a colour without painting the
  // bus would be caught.
  glm::vec3 ShownBusWears() const {
    return BusPaint::Worn(*menu->Buses[static_cast<std::size_t>(menu->ShownBus())].Bus);
  }
  // The rewarded ad: ready once the service has waited, shown, then closed by the player.
  void WatchTheAd() {
    ads.Advance(60.0);
    menu->WatchAdForColorUnlock();
    Frames(2);
    ASSERT_TRUE(ads.InterstitialShowing());
    ads.CloseInterstitial();
    Frames(2);
  }

  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  UiSystem ui;
  AdService ads{AdServiceOptions{false, 30.0, 0.0}};
  // The catalogue has to be declared before the garage data: members are initialised in order of
  // declaration, and GarageData::Load takes the catalogue.
  BusCatalogue catalogue = BusCatalogue::Load(kData);
  GarageData garage = GarageData::Load(kData, catalogue);
  UI_Manager* menu = nullptr;
};

TEST_F(GaragePaintTest, TheSwatchesAreTheShownBussColoursAndOnlyTheFirstIsOpen) {
  OpenGarage();
  // The second bus is reached through NextCar, which shows that the swatches are repainted when
  // the bus changes and not just when the garage opens.
  for (int bus : {0, 1}) {
    SCOPED_TRACE(bus);
    if (bus == 1) {
      menu->NextCar();
      Frames(2);
    }
    const auto& colours = garage.Buses()[static_cast<std::size_t>(bus)].colours;
    ASSERT_EQ(colours.size(), 3u);
    for (int c = 0; c < 3; ++c) {
      const std::string swatch = "Canvas/GaragePanel/G_Color" + std::to_string(c);
      EXPECT_TRUE(Shown(swatch));
      // The conversion to vec3 drops the alpha, so only red, green and blue are compared.
      EXPECT_EQ(glm::vec3(Find(swatch)->GetComponent<Image>()->colour), Paint(bus, c));
      EXPECT_EQ(Shown(swatch + "/Lock"), c != 0);
      EXPECT_EQ(Shown(swatch + "/Chosen"), c == 0);
    }
    EXPECT_EQ(ShownBusWears(), Paint(bus, 0));
    EXPECT_FALSE(Shown("Canvas/GaragePanel/ColourAd")) << "nothing to unlock while open";
  }
}

TEST_F(GaragePaintTest, ALockedColourIsTriedOnAndTheRewardedAdUnlocksIt) {
  OpenGarage();
  menu->NextCar();
  menu->SelectColor(2);
  Frames(2);
  EXPECT_EQ(ShownBusWears(), Paint(1, 2)) << "tried on";
  EXPECT_TRUE(Shown("Canvas/GaragePanel/ColourAd"));
  EXPECT_FALSE(Shown("Canvas/GaragePanel/G_Play_btn")) << "not on the road before it is open";
  // Trying on must leave no record at all. HasKey tells a missing key from a stored 0, which
  // GetInt alone might not.
  EXPECT_FALSE(prefs->HasKey("Bus_1_Color_"));

  WatchTheAd();
  EXPECT_EQ(AdsManager::Instance->rewardedindex, 4);
  // The unlock key carries only the colour's number, while the choice key, Bus_1_Color_, carries
  // the bus's. One ad therefore opens colour 2 for every bus but picks it for bus 1 alone.
  EXPECT_EQ(prefs->GetInt("ColorUnlocked_2"), 1);
  EXPECT_EQ(prefs->GetInt("ColorIndex"), 2);
  EXPECT_EQ(prefs->GetInt("Bus_1_Color_"), 2);
  EXPECT_TRUE(Shown("Canvas/GaragePanel/G_Play_btn"));
  EXPECT_FALSE(Shown("Canvas/GaragePanel/ColourAd"));
  EXPECT_FALSE(Shown("Canvas/GaragePanel/G_Color2/Lock"));

  // Colour 2 is now open on every bus, and each bus keeps its own choice.
  menu->PreviousCar();
  EXPECT_EQ(ShownBusWears(), Paint(0, 0));
  menu->SelectColor(2);
  // An open colour is recorded as soon as it is selected, unlike the locked one tried on above.
  EXPECT_EQ(prefs->GetInt("Bus_0_Color_"), 2);
  menu->NextCar();
  EXPECT_EQ(ShownBusWears(), Paint(1, 2));
}

TEST_F(GaragePaintTest, LeavingATriedOnColourPutsTheWornOneBackAndNoAdMeansNoReward) {
  OpenGarage();
  menu->SelectColor(1);
  EXPECT_EQ(ShownBusWears(), Paint(0, 1));
  menu->WatchAdForColorUnlock(); // no ad is ready yet: nothing to watch, nothing granted
  Frames(2);
  EXPECT_FALSE(ads.InterstitialShowing());
  EXPECT_FALSE(prefs->HasKey("ColorUnlocked_1"));
  // Going to the next bus and back makes the menu read bus 0's record again. There is none, so the
  // shown colour falls from the tried-on 1 to 0, and the play button returns.
  menu->NextCar();
  menu->PreviousCar();
  EXPECT_EQ(ShownBusWears(), Paint(0, 0));
  EXPECT_TRUE(Shown("Canvas/GaragePanel/G_Play_btn"));
  EXPECT_EQ(menu->ShownColor(), 0);
}

TEST_F(GaragePaintTest, TheGarageOpensOnTheRecordedColour) {
  // The colour needs both its keys: Bus_2_Color_ names it and ColorUnlocked_1 opens it. With the
  // first alone, bus 2 would open in colour 0.
  OpenGarage({{"SelectedVehicle", 2}, {"ColorUnlocked_1", 1}, {"Bus_2_Color_", 1}});
  EXPECT_EQ(menu->ShownBus(), 2);
  EXPECT_EQ(menu->ShownColor(), 1);
  EXPECT_EQ(ShownBusWears(), Paint(2, 1));
  EXPECT_TRUE(Shown("Canvas/GaragePanel/G_Color1/Chosen"));
}

TEST(GaragePaintRuleTest, ARecordedColourIsWornOnlyWhenTheBusHasItAndItIsOpen) {
  const std::vector<glm::vec3> paints{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // With three paints the valid indices are 0 to 2. The case past the list also marks colour 3 as
  // unlocked, so its refusal can only come from the range. A locked colour falls back to 0
  // silently, while an index out of range falls back with a warning.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int>> saved;
    int worn;
    bool logged;
  } cases[] = {
      {"nothing recorded", {}, 0, false},
      {"an open colour", {{"Bus_3_Color_", 2}, {"ColorUnlocked_2", 1}}, 2, false},
      {"a locked colour", {{"Bus_3_Color_", 2}}, 0, false},
      {"past the list", {{"Bus_3_Color_", 3}, {"ColorUnlocked_3", 1}}, 0, true},
      {"negative", {{"Bus_3_Color_", -1}}, 0, true},
      {"another bus's record", {{"Bus_2_Color_", 1}, {"ColorUnlocked_1", 1}}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that a warning from one is not counted in the next.
    testing::LogCapture log("menu");
    auto prefs = PreferenceStore::InMemory();
    for (const auto& [key, value] : c.saved) {
      prefs->SetInt(key, value);
    }
    EXPECT_EQ(GaragePaint::WornIndex(*prefs, 3, paints), c.worn);
    // The index and the colour come from two calls that must agree, whichever of them a caller
    // uses.
    EXPECT_EQ(GaragePaint::Worn(*prefs, 3, paints), paints[static_cast<std::size_t>(c.worn)]);
    EXPECT_EQ(log.Count(spdlog::level::warn) > 0, c.logged);
  }
}

} // namespace
} // namespace citybus
