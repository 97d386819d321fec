// The drive's bus wears the paint the garage recorded for the selected bus.
#include "ads/AdsManager.h"
#include "bus/BusCatalogue.h"
#include "bus/BusPaint.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "menu/GarageData.h"
#include "platform/core/SceneManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Each expectation below plays one whole run of the game, from saved preferences to the bus
// standing in the driving scene.
class DrivingScenePaintTest : public testing::GameFixture {
protected:
  // Keys absent from the list stay unset, as for a new player.
  glm::vec3 DriveWears(const std::vector<std::pair<std::string, int>>& saved) {
    // The preferences are replaced and filled before StartGame, so the game starts with them and
    // nothing carries over from the previous call.
    prefs = PreferenceStore::InMemory();
    for (const auto& [key, value] : saved) {
      prefs->SetInt(key, value);
    }
    StartGame();
    EXPECT_TRUE(RunUntilScene(1));
    engine->Scenes().LoadScene(2);
    EXPECT_TRUE(RunUntilScene(2));
    Frames(5);
    // The level set-up's copy of the chosen bus.
    SceneObject* bus = GamePlay::instance != nullptr && GamePlay::instance->_currentCar != nullptr
                           ? &GamePlay::instance->_currentCar->Object()
                           : nullptr;
    EXPECT_NE(bus, nullptr);
    // The colour is copied out before TearDown ends the game. With no bus it is -1 in each
    // component, which spares a null dereference after the failure above.
    const glm::vec3 worn = bus != nullptr ? BusPaint::Worn(*bus) : glm::vec3(-1.0f);
    TearDown();
    return worn;
  }
  // Both indexes count from zero and are not checked, so a case must name a bus and colour the
  // garage data holds.
  glm::vec3 Paint(int bus, int colour) const {
    return garage.Buses()[static_cast<std::size_t>(bus)].colours[static_cast<std::size_t>(colour)];
  }

  // Declared before garage, whose initialiser reads it: members are initialised in declaration
  // order.
  BusCatalogue catalogue = BusCatalogue::Load(kData);
  GarageData garage = GarageData::Load(kData, catalogue);
};

TEST_F(DrivingScenePaintTest, TheBusWearsItsRecordedColour) {
  EXPECT_EQ(DriveWears({}), Paint(0, 0)) << "a new player's bus";
  // The unlock key ends in the colour's index, not the bus's: bus 1 in colour 2 needs
  // ColorUnlocked_2.
  EXPECT_EQ(DriveWears({{"SelectedVehicle", 1}, {"ColorUnlocked_2", 1}, {"Bus_1_Color_", 2}}),
            Paint(1, 2));
  EXPECT_EQ(DriveWears({{"SelectedVehicle", 3}, {"ColorUnlocked_1", 1}, {"Bus_3_Color_", 1}}),
            Paint(3, 1));
  EXPECT_EQ(DriveWears({{"SelectedVehicle", 2}, {"Bus_2_Color_", 2}}), Paint(2, 0))
      << "a colour never unlocked is not worn";
}

} // namespace
} // namespace citybus
