/*
 * Runs an ad service on simulated time: Advance() is handed the seconds that have passed, so no
 * test waits. Init has to succeed before anything loads, and time counts only while online. An
 * interstitial goes from loading to ready to showing, and closing it starts the next load. A
 * banner has to be asked for after Init and loads on its own, shorter time.
 */
#include "platform/services/AdService.h"

#include "platform/services/LogCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace citybus {
namespace {

using services_test::LogCapture;

// The two times differ so that a test can see the banner finish at 2 s while the interstitial is
// still loading until 5 s.
constexpr double kDelay = 5.0;
constexpr double kBannerLoad = 2.0;

AdService Started(bool offline = false) {
  AdService service(AdServiceOptions{offline, kDelay, kBannerLoad});
  service.Init("test-key");
  return service;
}

TEST(AdServiceTest, AnInterstitialIsReadyOnlyTheDelayAfterInitAndAfterEachClose) {
  AdService service = Started();
  EXPECT_FALSE(service.IsInterstitialReady());
  // 4.9 s is just short of the delay and the next 0.1 s reaches it. Reaching the delay is enough;
  // it need not be exceeded.
  service.Advance(kDelay - 0.1);
  EXPECT_FALSE(service.IsInterstitialReady());
  EXPECT_FALSE(service.ShowInterstitial()) << "nothing to show yet";
  service.Advance(0.1);
  ASSERT_TRUE(service.IsInterstitialReady());

  ASSERT_TRUE(service.ShowInterstitial());
  EXPECT_TRUE(service.InterstitialShowing());
  EXPECT_EQ(service.InterstitialsShown(), 1);
  EXPECT_FALSE(service.IsInterstitialReady()) << "the shown ad is used up";
  EXPECT_FALSE(service.ShowInterstitial());
  // Time spent with the ad on screen does not count towards the next one, however long it is.
  // Loading starts again at the close, which is why the full 5 s are stepped through once more
  // below.
  service.Advance(100.0);
  EXPECT_FALSE(service.IsInterstitialReady()) << "the next one waits for the close";

  service.CloseInterstitial();
  EXPECT_FALSE(service.InterstitialShowing());
  EXPECT_FALSE(service.IsInterstitialReady());
  service.Advance(kDelay - 0.1);
  EXPECT_FALSE(service.IsInterstitialReady());
  service.Advance(0.1);
  EXPECT_TRUE(service.IsInterstitialReady());
  EXPECT_EQ(service.InterstitialsShown(), 1);

  // If a needless close restarted the loading, it would take away the ad that is ready.
  service.CloseInterstitial();
  EXPECT_TRUE(service.IsInterstitialReady()) << "closing when nothing shows changes nothing";
}

TEST(AdServiceTest, FrameTimesAddUpToTheDelay) {
  AdService service = Started();
  // The check comes before the step, so the last one inside the loop sees 299 frames, about 4.98
  // s. 1/60 has no exact binary form, so the service has to reach the delay at frame 300 in spite
  // of rounding in the sum.
  for (int frame = 0; frame < 300; ++frame) {
    EXPECT_FALSE(service.IsInterstitialReady()) << "frame " << frame;
    service.Advance(1.0 / 60.0);
  }
  EXPECT_TRUE(service.IsInterstitialReady()) << "300 frames of 1/60 s are the 5 s delay";
}

TEST(AdServiceTest, NothingLoadsUninitialisedOrOffline) {
  const struct {
    const char* what;
    bool init;
    bool offline;
  } cases[] = {{"never initialised", false, false}, {"initialised offline", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdService service(AdServiceOptions{c.offline, kDelay, kBannerLoad});
    if (c.init) {
      service.Init("test-key");
    }
    service.LoadBanner(BannerPosition::Top);
    // Far longer than both load times, so a load that was merely slow would show up here.
    service.Advance(1000.0);
    EXPECT_FALSE(service.IsInterstitialReady());
    EXPECT_FALSE(service.ShowInterstitial());
    EXPECT_FALSE(service.InterstitialShowing());
    EXPECT_EQ(service.InterstitialsShown(), 0);
    EXPECT_FALSE(service.BannerLoaded());
  }
}

TEST(AdServiceTest, OnlyOnlineTimeCountsTowardsLoading) {
  AdService service = Started();
  service.LoadBanner(BannerPosition::Bottom);
  // The banner gets 1 s now and 1 s after the offline spell, which makes its 2 s. The interstitial
  // then needs 3 s more to reach 5 s. The 100 s offline add nothing to either.
  service.Advance(1.0);
  service.SetOffline(true);
  service.Advance(100.0);
  EXPECT_FALSE(service.BannerLoaded());
  EXPECT_FALSE(service.IsInterstitialReady());

  service.SetOffline(false);
  service.Advance(kBannerLoad - 1.0);
  EXPECT_TRUE(service.BannerLoaded());
  EXPECT_FALSE(service.IsInterstitialReady());
  service.Advance(kDelay - kBannerLoad);
  EXPECT_TRUE(service.IsInterstitialReady());

  service.SetOffline(true);
  EXPECT_TRUE(service.IsInterstitialReady()) << "what has loaded stays loaded";
  EXPECT_TRUE(service.BannerLoaded());
}

TEST(AdServiceTest, TimeThatIsNotARealDurationIsIgnored) {
  // A negative step would lengthen the wait, an infinite one would end it at once, and a NaN added
  // to the sum would make every later comparison false. After each of them the usual 4.9 s and 0.1
  // s must still give the usual result.
  const double bad[] = {-10.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double seconds : bad) {
    SCOPED_TRACE(seconds);
    AdService service = Started();
    service.Advance(seconds);
    service.Advance(kDelay - 0.1);
    EXPECT_FALSE(service.IsInterstitialReady());
    service.Advance(0.1);
    EXPECT_TRUE(service.IsInterstitialReady());
  }
}

TEST(AdServiceTest, TheDelayCanBeSetButNotToANonsenseValue) {
  AdService service(AdServiceOptions{false, kDelay, kBannerLoad});
  // A delay set before Init is the one Init's first load uses. The two bad values that follow
  // leave 1.5 in place instead of resetting it to the default or clamping it to 0.
  service.SetInterstitialDelay(1.5);
  service.SetInterstitialDelay(-3.0);
  service.SetInterstitialDelay(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(service.InterstitialDelay(), 1.5);
  service.Init("test-key");
  service.Advance(1.4);
  EXPECT_FALSE(service.IsInterstitialReady());
  service.Advance(0.1);
  EXPECT_TRUE(service.IsInterstitialReady());
}

TEST(AdServiceTest, AnEmptyAppKeyIsRefusedWithAnError) {
  AdService service(AdServiceOptions{false, kDelay, kBannerLoad});
  // A refused Init throws, counts as an attempt and leaves the service uninitialised, so the time
  // that passes next loads nothing. It does not block a later Init with a usable key.
  EXPECT_THROW(service.Init(""), std::runtime_error);
  EXPECT_FALSE(service.Initialised());
  EXPECT_EQ(service.InitAttempts(), 1);
  service.Advance(kDelay);
  EXPECT_FALSE(service.IsInterstitialReady());

  service.Init("test-key");
  EXPECT_TRUE(service.Initialised());
  EXPECT_EQ(service.InitAttempts(), 2);
  service.Advance(kDelay);
  EXPECT_TRUE(service.IsInterstitialReady());
}

TEST(AdServiceTest, ABannerLoadsWhereAndAsBigAsAskedOnceItsLoadTimeHasPassed) {
  const BannerPosition positions[] = {BannerPosition::Top, BannerPosition::Bottom};
  for (BannerPosition position : positions) {
    SCOPED_TRACE(position == BannerPosition::Top ? "top" : "bottom");
    AdService service = Started();
    service.LoadBanner(position);
    EXPECT_TRUE(service.BannerRequested());
    EXPECT_EQ(service.BannerPosition(), position);
    // LoadBanner is given no size here, so the request falls back to the standard one.
    EXPECT_EQ(service.RequestedBannerSize(), AdService::kStandardBanner);
    service.Advance(kBannerLoad - 0.1);
    EXPECT_FALSE(service.BannerLoaded());
    service.Advance(0.1);
    EXPECT_TRUE(service.BannerLoaded());
  }
}

TEST(AdServiceTest, ABannerAskedForBeforeInitIsRefused) {
  LogCapture log;
  AdService service(AdServiceOptions{false, kDelay, kBannerLoad});
  // A refused request is logged and dropped, not queued until Init. A caller has to ask again
  // after initialising.
  service.LoadBanner(BannerPosition::Top);
  EXPECT_FALSE(service.BannerRequested());
  EXPECT_TRUE(log.Reported("before initialisation"));
  service.Init("test-key");
  service.Advance(1000.0);
  EXPECT_FALSE(service.BannerLoaded()) << "the refused request is not kept";
}

} // namespace
} // namespace citybus
