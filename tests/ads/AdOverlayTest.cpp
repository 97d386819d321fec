/*
 * Checks what the ad overlay draws and which touches it takes, by driving a simulated ad service
 * with a hand-moved clock. A screen-sized button lies behind the overlay, so its click count tells
 * whether a tap reached the game. Each test starts the service, advances its time, runs a frame so
 * that the overlay can follow, and then reads the widgets' state and screen rectangles.
 */
#include "ads/AdOverlay.h"

#include "platform/core/Scene.h"
#include "platform/services/AdService.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::UiFixture;

constexpr double kDelay = 1.0;
constexpr const char* kClose = "AdsManager/AdOverlay/Interstitial/Close";

// The overlay on its holder, over a game screen that is one big button.
class AdOverlayTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine.Services().ads = &service;
    Build([this](Scene& scene) {
      SceneObject& game = MakeCanvas(scene, "Game");
      // The button is as large as the 1920 by 1080 screen, so a tap anywhere counts on it unless
      // the overlay takes it.
      behind = &MakeButton(MakeWidget(scene, game, "Behind", {0.5f, 0.5f}, {1920, 1080}));
      AdOverlay::Create(scene, scene.CreateObject("AdsManager"));
    });
  }
  SceneObject& Find(const char* path) const {
    SceneObject* found = engine.Scenes().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  // Press and release each get a frame of their own, so the UI sees them as two separate events.
  void Tap(glm::vec2 pixel) {
    MouseDown(pixel);
    Frame();
    MouseUp(pixel);
    Frame();
  }
  void LetTimePass(double seconds) {
    service.Advance(seconds);
    Frame();
  }

  // An interstitial takes kDelay to become ready and a banner 0.5 s to load.
  AdService service{AdServiceOptions{false, kDelay, 0.5}};
  Counted* behind = nullptr;
};

TEST_F(AdOverlayTest, TheInterstitialCoversEverythingUntilItsCloseButtonIsTapped) {
  service.Init("test-key");
  LetTimePass(kDelay);
  // The full delay has passed, but an ad that is ready stays hidden until it is asked for.
  EXPECT_FALSE(Find("AdsManager/AdOverlay/Interstitial").ActiveInHierarchy());
  ASSERT_TRUE(service.ShowInterstitial());
  Frame();

  SceneObject& panel = Find("AdsManager/AdOverlay/Interstitial");
  ASSERT_TRUE(panel.ActiveInHierarchy());
  const std::optional<UiRect> whole = ui.ScreenRect(panel);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->min, glm::vec2(0.0f));
  EXPECT_EQ(whole->max, glm::vec2(kScreen));
  const std::optional<UiRect> close = ui.ScreenRect(Find(kClose));
  ASSERT_TRUE(close.has_value());
  EXPECT_GE(close->Size().x, 300.0f) << "a large button";
  EXPECT_GE(close->Size().y, 100.0f);

  // Both points lie outside the close button, so neither the game nor the ad may react.
  Tap({100, 100});
  Tap({960, 900});
  EXPECT_EQ(behind->clicks, 0) << "the ad swallows the touches";
  EXPECT_EQ(behind->presses, 0);
  EXPECT_TRUE(service.InterstitialShowing());

  Tap(close->Centre());
  EXPECT_FALSE(service.InterstitialShowing());
  EXPECT_FALSE(panel.ActiveInHierarchy());
  EXPECT_EQ(behind->clicks, 0);
  Tap({100, 100});
  EXPECT_EQ(behind->clicks, 1) << "the game gets its touches back";

  // The wait starts again at closing: 0.5 s is too early, and the second half completes the 1.0 s.
  LetTimePass(kDelay / 2);
  EXPECT_FALSE(service.IsInterstitialReady()) << "the next ad takes its time again";
  LetTimePass(kDelay / 2);
  EXPECT_TRUE(service.IsInterstitialReady());
  EXPECT_FALSE(panel.ActiveInHierarchy()) << "ready is not shown";
}

TEST_F(AdOverlayTest, TheBannerStripSpansTheWidthAtItsEdgeOnceLoaded) {
  // Screen y grows upwards, so the 90 pixel strip covers 990 to 1080 at the top and 0 to 90 at the
  // bottom.
  const struct {
    BannerPosition position;
    float bottom;
    float top;
  } cases[] = {{BannerPosition::Top, 1080.0f - 90.0f, 1080.0f},
               {BannerPosition::Bottom, 0.0f, 90.0f}};
  service.Init("test-key");
  SceneObject& banner = Find("AdsManager/AdOverlay/Banner");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position == BannerPosition::Top ? "top" : "bottom");
    // In the second round the top banner is already showing; asking for the other edge must hide
    // it until the new one has loaded.
    service.LoadBanner(c.position);
    LetTimePass(0.4);
    EXPECT_FALSE(banner.ActiveInHierarchy()) << "still loading";
    LetTimePass(0.1);
    ASSERT_TRUE(banner.ActiveInHierarchy());
    const std::optional<UiRect> strip = ui.ScreenRect(banner);
    ASSERT_TRUE(strip.has_value());
    EXPECT_FLOAT_EQ(strip->min.x, 0.0f);
    EXPECT_FLOAT_EQ(strip->max.x, 1920.0f);
    EXPECT_FLOAT_EQ(strip->min.y, c.bottom);
    EXPECT_FLOAT_EQ(strip->max.y, c.top);
  }
}

TEST_F(AdOverlayTest, TheBannerLetsTouchesThroughToTheGame) {
  service.Init("test-key");
  service.LoadBanner(BannerPosition::Bottom);
  LetTimePass(0.5);
  ASSERT_TRUE(Find("AdsManager/AdOverlay/Banner").ActiveInHierarchy());
  // This point is inside the bottom strip, 40 pixels up out of 90.
  Tap({960, 40});
  EXPECT_EQ(behind->clicks, 1);
}

TEST_F(AdOverlayTest, WithoutAnAdServiceNothingShows) {
  service.Init("test-key");
  service.LoadBanner(BannerPosition::Top);
  LetTimePass(kDelay);
  ASSERT_TRUE(service.ShowInterstitial());
  // The service holds a loaded banner and an open interstitial when it is taken away, so a single
  // frame without it must leave both panels hidden.
  engine.Services().ads = nullptr;
  Frame();
  EXPECT_FALSE(Find("AdsManager/AdOverlay/Banner").ActiveInHierarchy());
  EXPECT_FALSE(Find("AdsManager/AdOverlay/Interstitial").ActiveInHierarchy());
}

} // namespace
} // namespace citybus
