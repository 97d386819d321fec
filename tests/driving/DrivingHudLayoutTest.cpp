// The driving display laid out on 16:9, 4:3 and 19.5:9 screens: the controls of every steering
// scheme and the read-outs stay on screen, above the banner strip, and never overlap; every
// panel's card fits over them.
#include "ads/AdOverlay.h"
#include "driving/DrivingFixture.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SteeringWheel.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::DrivingFixture;

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class DrivingHudLayoutTest : public DrivingFixture {
protected:
  struct Placed {
    std::string path;
    UiRect rect;
  };

  // The controls and read-outs the player sees now: every active button and wheel, and the
  // top panels.
  std::vector<Placed> HudWidgets() const {
    std::vector<Placed> placed;
    for (SceneObject* object : game->GamePlayCanvas->Subtree()) {
      if (!object->ActiveInHierarchy()) {
        continue;
      }
      const bool control =
          object->GetComponent<Button>() != nullptr || object->GetComponent<SteeringWheel>();
      const std::string& name = object->Name();
      const bool readout = name == "SpeedPanel" || name == "CrashPanel" || name == "TimePanel" ||
                           name == "FuelBar" || name == "CountDownTime" || name == "Hint";
      if (control || readout) {
        std::optional<UiRect> rect = ui.ScreenRect(*object);
        if (rect) {
          placed.push_back({object->Path(), *rect});
        }
      }
    }
    return placed;
  }

  float BannerTop(glm::ivec2 screen) const {
    const float scale = game->GamePlayCanvas->Parent()->GetComponent<Canvas>()->ScaleFor(screen);
    return static_cast<float>(AdService::kStandardBanner.height) * AdOverlay::kPixelsPerPoint *
           scale;
  }
};

TEST_F(DrivingHudLayoutTest, NoControlOverlapsAnotherOrTheBannerOnAnyScreenShape) {
  const struct {
    const char* shape;
    glm::ivec2 screen;
  } screens[] = {{"16:9", {1920, 1080}}, {"4:3", {960, 720}}, {"19.5:9", {1560, 720}}};
  for (const auto& s : screens) {
    Drive(2, 0, s.screen);
    game->CountDownTime->SetActive(true);
    for (int scheme = 0; scheme < 3; ++scheme) {
      SCOPED_TRACE(std::string(s.shape) + " scheme " + std::to_string(scheme));
      game->ChangeControls(scheme);
      const std::vector<Placed> placed = HudWidgets();
      // Pause, four read-outs, the hurry marker, brake, accelerator, horn, selector, six
      // switches, and two paddles, a wheel or the tilt hint.
      EXPECT_EQ(placed.size(), scheme == 0 ? 18u : 17u);
      for (std::size_t i = 0; i < placed.size(); ++i) {
        const UiRect& r = placed[i].rect;
        EXPECT_GE(r.min.x, 0.0f) << placed[i].path;
        EXPECT_LE(r.max.x, static_cast<float>(s.screen.x)) << placed[i].path;
        EXPECT_LE(r.max.y, static_cast<float>(s.screen.y)) << placed[i].path;
        EXPECT_GE(r.min.y, BannerTop(s.screen)) << placed[i].path;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
          EXPECT_FALSE(Overlap(r, placed[j].rect)) << placed[i].path << " and " << placed[j].path;
        }
      }
    }
    for (const char* panel : {"PausePanel", "CompletePanel", "Fail_Panel", "RevivePanel",
                              "SelectControllerPanel", "WeatherLevelsPanel"}) {
      SCOPED_TRACE(std::string(s.shape) + " " + panel);
      SceneObject* card = Find(std::string("Canvas/") + panel + "/Card");
      ASSERT_NE(card, nullptr);
      card->Parent()->SetActive(true);
      const std::optional<UiRect> rect = ui.ScreenRect(*card);
      ASSERT_TRUE(rect.has_value());
      EXPECT_GE(rect->min.x, 0.0f);
      EXPECT_LE(rect->max.x, static_cast<float>(s.screen.x));
      EXPECT_LE(rect->max.y, static_cast<float>(s.screen.y));
      EXPECT_GE(rect->min.y, BannerTop(s.screen));
      card->Parent()->SetActive(false);
    }
    TearDown();
  }
}

} // namespace
} // namespace citybus
