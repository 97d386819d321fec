/*
 * Tests the ads manager alone in a one-object scene, with simulated devices, ad service and
 * preferences. Start wires these into the engine, loads the scene and runs the first frame, in
 * which the manager tries to start the service if it is online. The tests then call the manager as
 * the game would, move the service's clock by hand and read the effects from the service, the log,
 * the opened addresses or the reward callbacks. Whatever a test wants different at startup must be
 * set before Start or passed to it.
 */
#include "ads/AdsManager.h"

#include "ads/AdsSettings.h"
#include "boot/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdService.h"
#include "platform/services/Device.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::LogCapture;

constexpr double kDelay = 4.0;
constexpr const char* kAppIdentifier = "games.citybus.test";

AdsSettings TestSettings() {
  AdsSettings settings;
  settings.appKey = "test-key";
  settings.bannerPosition = CustomBannerPosition::BOTTOM;
  settings.interstitialDelaySeconds = kDelay;
  settings.moreGamesUrl = "https://maker.example/games";
  settings.rateUsUrl = "market://details?id=";
  // The addresses are numbered from 1, like the argument of OpenPromoGame, so a lookup that is off
  // by one shows up.
  settings.promoGames = {"https://promo.example/1", "https://promo.example/2",
                         "https://promo.example/3", "https://promo.example/4"};
  return settings;
}

class AdsManagerTest : public ::testing::Test {
protected:
  // Builds a scene with the manager and runs its first frame.
  AdsManager& Start(bool online, const AdsSettings& settings = TestSettings(),
                    int rewardedindexBefore = 0) {
    // The services go in before the scene loads, because the manager reads them during its first
    // frame.
    engine.Services().prefs = prefs.get();
    engine.Services().device = online ? &onlineDevice : &offlineDevice;
    engine.Services().ads = adsAtStart;
    // The settings and the index are captured by value: the engine keeps this builder, and
    // references to Start's parameters would dangle once it returns.
    engine.Scenes().Register(0, "Ads", [settings, rewardedindexBefore](Scene& scene) {
      auto& manager = scene.CreateObject("AdsManager").AddComponent<AdsManager>();
      manager.ApplySettings(settings);
      // A test passes a nonzero value here to prove that the first frame resets it.
      manager.rewardedindex = rewardedindexBefore;
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_NE(AdsManager::Instance, nullptr);
    return *AdsManager::Instance;
  }
  void GoOnline() { engine.Services().device = &onlineDevice; }
  void GoOffline() { engine.Services().device = &offlineDevice; }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::vector<std::string> opened;
  // The opener records each address instead of launching anything and reports success. Both
  // devices write to the same list.
  Device onlineDevice{DeviceOptions{std::nullopt, false, "1.0", kAppIdentifier},
                      [this](const std::string& url) {
                        opened.push_back(url);
                        return true;
                      }};
  Device offlineDevice{DeviceOptions{std::nullopt, true, "1.0", kAppIdentifier},
                       [this](const std::string& url) {
                         opened.push_back(url);
                         return true;
                       }};
  // The 60 s delay differs on purpose from kDelay, so the 4 s seen later can only come from the
  // manager's settings.
  AdService service{AdServiceOptions{false, 60.0, 0.0}};
  // A test that wants no ad service sets this to null before calling Start.
  AdService* adsAtStart = &service;
  // Declared last, so it is destroyed first, while the services, devices and preferences it points
  // to still exist.
  Engine engine;
};

TEST_F(AdsManagerTest, OnlineTheFirstFrameStartsTheServiceOnceAndAsksForTheBanner) {
  AdsManager& ads = Start(true, TestSettings(), 3);
  EXPECT_EQ(ads.rewardedindex, 0) << "the first frame clears the reward kind";
  EXPECT_TRUE(service.Initialised());
  EXPECT_EQ(service.InitAttempts(), 1);
  EXPECT_TRUE(service.BannerRequested());
  EXPECT_EQ(service.RequestedBannerSize(), AdService::kStandardBanner);
  EXPECT_DOUBLE_EQ(service.InterstitialDelay(), kDelay) << "the pacing comes from the settings";

  // These are the two other ways into the start; after a successful one neither may try again.
  ads.CheckInternetAndRequestForBannersIfNotRequestedBefore();
  ads.DelayInStart();
  EXPECT_EQ(service.InitAttempts(), 1) << "started once per run";
}

TEST_F(AdsManagerTest, StartedOfflineTheServiceStartsAtTheFirstCheckWithInternet) {
  AdsManager& ads = Start(false);
  EXPECT_EQ(service.InitAttempts(), 0);
  ads.CheckInternetAndRequestForBannersIfNotRequestedBefore();
  EXPECT_EQ(service.InitAttempts(), 0) << "still offline at the menu";

  GoOnline();
  ads.CheckInternetAndRequestForBannersIfNotRequestedBefore();
  EXPECT_TRUE(service.Initialised());
  EXPECT_TRUE(service.BannerRequested());
  // Once started, neither the delayed start nor a check made offline may cause a second attempt.
  ads.DelayInStart();
  GoOffline();
  ads.CheckInternetAndRequestForBannersIfNotRequestedBefore();
  EXPECT_EQ(service.InitAttempts(), 1);
}

TEST_F(AdsManagerTest, AFailedStartIsCaughtAndNotRetried) {
  LogCapture log("ads");
  AdsSettings noKey = TestSettings();
  noKey.appKey = "";
  AdsManager& ads = Start(true, noKey);
  // The attempt is counted although it failed, and no banner request follows it.
  EXPECT_EQ(service.InitAttempts(), 1);
  EXPECT_FALSE(service.Initialised());
  EXPECT_FALSE(service.BannerRequested());
  EXPECT_TRUE(log.Reported("did not start"));

  ads.CheckInternetAndRequestForBannersIfNotRequestedBefore();
  ads.DelayInStart();
  EXPECT_EQ(service.InitAttempts(), 1) << "a failed start counts as done";
  // Far more time passes than either delay, so the missing interstitial is due to the failed start
  // and not to the pacing.
  service.Advance(1000.0);
  ads.ShowInterstitial();
  EXPECT_EQ(service.InterstitialsShown(), 0);
}

TEST_F(AdsManagerTest, WithoutAnAdServiceTheGamePlaysOn) {
  LogCapture log("ads");
  adsAtStart = nullptr;
  AdsManager& ads = Start(true);
  EXPECT_EQ(log.Count(spdlog::level::info, "no ad service"), 1);
  ads.CheckInternetAndRequestForBannersIfNotRequestedBefore();
  ads.ShowInterstitial();
  ads.ShowRewardedAd();
  // The count is still the one from the first frame: three more calls without a service add no
  // further message.
  EXPECT_EQ(log.Count(spdlog::level::info, "no ad service"), 1) << "said once";
}

TEST_F(AdsManagerTest, TheBannerGoesToTheTopOnlyForTop) {
  const struct {
    CustomBannerPosition asked;
    BannerPosition placed;
  } cases[] = {{CustomBannerPosition::TOP, BannerPosition::Top},
               {CustomBannerPosition::BOTTOM, BannerPosition::Bottom},
               {static_cast<CustomBannerPosition>(7), BannerPosition::Bottom}};
  // Starting offline keeps the first frame from starting the fixture's own service. InitAds is
  // then called directly; it does not look at the connection itself, so it works with the offline
  // device, once for each fresh service.
  AdsManager& ads = Start(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.asked));
    AdService fresh{AdServiceOptions{false, 60.0, 0.0}};
    engine.Services().ads = &fresh;
    ads.bannerPosition = c.asked;
    ads.InitAds();
    ASSERT_TRUE(fresh.BannerRequested());
    EXPECT_EQ(fresh.BannerPosition(), c.placed);
  }
  // Each fresh service dies at the end of its round, so the engine must be pointed back at one
  // that outlives the test.
  engine.Services().ads = &service;
}

TEST_F(AdsManagerTest, AnInterstitialIsShownOnlyWhenTheServiceHasOneReady) {
  AdsManager& ads = Start(true);
  // No time has passed yet, so nothing is ready and both kinds of request do nothing.
  ads.ShowInterstitial();
  ads.ShowRewardedAd();
  EXPECT_EQ(service.InterstitialsShown(), 0);
  EXPECT_FALSE(service.InterstitialShowing());

  service.Advance(kDelay);
  ads.ShowInterstitial();
  EXPECT_TRUE(service.InterstitialShowing());
  ads.ShowInterstitial();
  EXPECT_EQ(service.InterstitialsShown(), 1) << "not twice while one shows";

  // Closing starts the wait again, so another full delay is needed before the rewarded request can
  // show something.
  service.CloseInterstitial();
  service.Advance(kDelay);
  ads.rewardedindex = 2;
  ads.ShowRewardedAd();
  EXPECT_EQ(service.InterstitialsShown(), 2) << "a rewarded request shows the interstitial";
  EXPECT_EQ(ads.rewardedindex, 2);
}

TEST_F(AdsManagerTest, TheRewardFollowsTheRecordedKindAndTheMode) {
  // Only kind 2 depends on the mode: mode 1 grants the challenge cash, mode 2 the normal cash, and
  // modes 0 and 4 nothing. Kinds 1, 3 and 4 grant the same reward in both modes tried, while 0 and
  // the values outside 1 to 4 grant nothing.
  const struct {
    int rewardedindex;
    int mode;
    const char* granted; // empty: nothing
  } cases[] = {
      {3, 2, "skip level"},
      {3, 0, "skip level"},
      {2, 1, "double cash challenge"},
      {2, 2, "double cash"},
      {2, 0, ""},
      {2, 4, ""},
      {1, 2, "revive"},
      {1, 1, "revive"},
      {0, 2, ""},
      {4, 2, "colour"},
      {4, 0, "colour"},
      {-1, 2, ""},
      {5, 1, ""},
  };
  AdsManager& ads = Start(true);
  std::vector<std::string> granted;
  ads.onRewardSkipLevel = [&] { granted.emplace_back("skip level"); };
  ads.onRewardDoubleCashChallenge = [&] { granted.emplace_back("double cash challenge"); };
  ads.onRewardDoubleCash = [&] { granted.emplace_back("double cash"); };
  ads.onRewardRevive = [&] { granted.emplace_back("revive"); };
  ads.onRewardColorUnlock = [&] { granted.emplace_back("colour"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rewardedindex) + " in mode " + std::to_string(c.mode));
    granted.clear();
    ads.rewardedindex = c.rewardedindex;
    ads.Mode = c.mode;
    ads.GiveReward();
    // The whole list is compared, so a second reward granted beside the right one fails too.
    const std::vector<std::string> expected =
        *c.granted == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.granted};
    EXPECT_EQ(granted, expected);
    EXPECT_EQ(ads.rewardedindex, c.rewardedindex) << "the kind is kept";
  }
}

// The reward follows the rewarded ad once the player closes it, once; an interstitial that was
// not a rewarded request grants nothing.
TEST_F(AdsManagerTest, AClosedRewardedAdGrantsItsRewardOnce) {
  AdsManager& ads = Start(true);
  int colours = 0;
  ads.onRewardColorUnlock = [&] { ++colours; };
  service.Advance(kDelay);
  // The kind is set before the plain interstitial, so the missing reward cannot be blamed on an
  // unset kind.
  ads.rewardedindex = 4;
  ads.ShowInterstitial();
  service.CloseInterstitial();
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(colours, 0) << "a plain interstitial";

  service.Advance(kDelay);
  ads.ShowRewardedAd();
  ASSERT_TRUE(ads.RewardedAdShowing());
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(colours, 0) << "not while it shows";
  service.CloseInterstitial();
  engine.RunFrame(1.0 / 60.0);
  // The first frame after closing grants the reward; this second one shows that it is not granted
  // again.
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(colours, 1);
  EXPECT_FALSE(ads.RewardedAdShowing());

  ads.ShowRewardedAd(); // none ready: nothing shown, nothing granted
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(colours, 1);
}

TEST_F(AdsManagerTest, WithNoDriveRunningARewardGrantsNothing) {
  AdsManager& ads = Start(true);
  // No callback is set in this test, so each kind from 0 to 4 must come back quietly in both modes
  // that have rewards of their own. The last kind tried, 4, is still recorded afterwards.
  for (int kind = 0; kind <= 4; ++kind) {
    ads.rewardedindex = kind;
    ads.Mode = 2;
    ads.GiveReward();
    ads.Mode = 1;
    ads.GiveReward(); // an unset reward operation is skipped, not called
  }
  EXPECT_EQ(ads.rewardedindex, 4);
}

TEST_F(AdsManagerTest, RateUsOpensThisGamesStorePageOnlyWithInternet) {
  AdsManager& ads = Start(false);
  ads.OpenRateUs();
  EXPECT_TRUE(opened.empty());
  // Offline the request leaves no trace, so the preference is written only when the page is really
  // opened.
  EXPECT_FALSE(prefs->HasKey(SavedKeys::Rate));

  GoOnline();
  ads.OpenRateUs();
  // The configured address stops right after the id parameter, and the manager completes it with
  // the device's app identifier.
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=games.citybus.test"});
  EXPECT_EQ(prefs->GetString(SavedKeys::Rate, ""), "Hide");
}

TEST_F(AdsManagerTest, StoreLinksOpenTheirAddressesAndRefuseUnknownPromotions) {
  LogCapture log("ads");
  AdsManager& ads = Start(true);
  const struct {
    int k;
    const char* url; // null: refused
  } cases[] = {{1, "https://promo.example/1"},
               {2, "https://promo.example/2"},
               {3, "https://promo.example/3"},
               {4, "https://promo.example/4"},
               {0, nullptr},
               {5, nullptr},
               {-1, nullptr},
               {1000000, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    opened.clear();
    // The trailing space closes the number, so a search for 1 would not match a message about
    // 1000000.
    const std::string refusal = "no promoted game " + std::to_string(c.k) + " ";
    // Refusals from earlier rounds stay in the log, so each round compares with the count taken
    // just before its call.
    const int refusalsBefore = log.CountReported(refusal);
    ads.OpenPromoGame(c.k);
    if (c.url != nullptr) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(log.CountReported(refusal), refusalsBefore + 1);
    }
  }
  opened.clear();
  ads.OpenMoreGames();
  EXPECT_EQ(opened, std::vector<std::string>{"https://maker.example/games"});
}

} // namespace
} // namespace citybus
