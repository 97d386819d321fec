/*
 * Runs the game's real boot scene with an ad service plugged in, and checks that the shipped ad
 * settings reach the manager and the service, that the overlay survives the change to the next
 * scene, and that an offline boot starts nothing. Each test calls Boot before it runs any frame.
 */
#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "platform/services/AdService.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// The real boot scene with an ad service.
class AdsBootTest : public testing::GameFixture {
protected:
  void Boot(bool online) {
    StartGame();
    service.SetOffline(!online);
    // The service has to be in place before the first frame, since that is when the manager starts
    // it.
    engine->Services().ads = &service;
    if (!online) {
      device.emplace(DeviceOptions{4096, true, kVersion, "games.citybus.test"},
                     [](const std::string&) { return true; });
      engine->Services().device = &*device;
    }
  }
  void TearDown() override {
    // The manager's static pointer must be cleared along with the game, or the next test would
    // find a dead one.
    GameFixture::TearDown();
    EXPECT_EQ(AdsManager::Instance, nullptr);
  }

  AdService service;
  const AdsSettings shipped = AdsSettings::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
};

TEST_F(AdsBootTest, TheHolderTakesTheShippedSettingsAndStartsTheServiceOnItsFirstFrame) {
  Boot(true);
  Frames(1);
  AdsManager* ads = AdsManager::Instance;
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->androidAppKey, shipped.appKey);
  EXPECT_EQ(ads->promoGames, shipped.promoGames);
  EXPECT_TRUE(service.Initialised());
  ASSERT_TRUE(service.BannerRequested());
  EXPECT_EQ(service.BannerPosition(), shipped.bannerPosition == CustomBannerPosition::TOP
                                          ? BannerPosition::Top
                                          : BannerPosition::Bottom);
  EXPECT_DOUBLE_EQ(service.InterstitialDelay(), shipped.interstitialDelaySeconds);
}

TEST_F(AdsBootTest, TheOverlayTravelsWithTheHolderIntoTheMenu) {
  Boot(true);
  ASSERT_TRUE(RunUntilScene(1));
  // The delay has to pass first, because the manager shows an interstitial only when one is ready.
  service.Advance(shipped.interstitialDelaySeconds);
  AdsManager::Instance->ShowInterstitial();
  Frames(1);
  SceneObject* close = engine->Scenes().Find("AdsManager/AdOverlay/Interstitial/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->ActiveInHierarchy());
}

TEST_F(AdsBootTest, OfflineTheBootLeavesTheServiceAlone) {
  Boot(false);
  ASSERT_TRUE(RunUntilScene(1));
  // Counting attempts also rules out a start that was tried and failed.
  EXPECT_EQ(service.InitAttempts(), 0);
  EXPECT_FALSE(service.BannerRequested());
}

} // namespace
} // namespace citybus
