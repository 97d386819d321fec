// The driving display laid out on 16:9, 4:3 and 19.5:9 screens: the controls of every steering
// scheme and the read-outs stay on screen, above the banner strip, and never overlap; every
// panel's card fits over them.
#include "ads/AdOverlay.h"
#include "driving/DrivingFixture.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/TextLayout.h"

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
                           name == "FuelBar" || name == "CountDownTime" || name == "Hint" ||
                           name == "TimeRemaining" || name == "Minimap" ||
                           name == "DirectionArrow" || name == "FPSDisplay";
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
    // Everything that can show at once: the guides to a station and the frame rate too. The
    // station's marker moves with the world and is left out.
    game->nextStation = &Find("City/Stations/BusStation1")->GetTransform();
    Find("Canvas/GamePlayCanvas/FPSDisplay")->SetActive(true);
    Steps(1);
    for (int scheme = 0; scheme < 3; ++scheme) {
      SCOPED_TRACE(std::string(s.shape) + " scheme " + std::to_string(scheme));
      game->ChangeControls(scheme);
      const std::vector<Placed> placed = HudWidgets();
      // Pause, four read-outs, the hurry marker and its seconds, brake, accelerator, horn,
      // selector, six switches, the map, the arrow, the frame rate, and two paddles, a wheel or
      // the tilt hint.
      EXPECT_EQ(placed.size(), scheme == 0 ? 22u : 21u);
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

// The interior view adds its LOOK BACK control: on screen, above the banner and clear of every
// other control, read-out and the pedals' hint.
TEST_F(DrivingHudLayoutTest, TheInteriorViewsLookBackControlKeepsClearOfTheRest) {
  for (const glm::ivec2 screen :
       {glm::ivec2(1920, 1080), glm::ivec2(960, 720), glm::ivec2(1560, 720)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    Drive(2, 0, screen);
    game->CountDownTime->SetActive(true);
    game->nextStation = &Find("City/Stations/BusStation1")->GetTransform();
    Find("Canvas/GamePlayCanvas/FPSDisplay")->SetActive(true);
    game->ChangeCamera();
    Steps(1);
    SceneObject* lookBack = Find("Canvas/GamePlayCanvas/LookBack");
    ASSERT_NE(lookBack, nullptr);
    ASSERT_TRUE(lookBack->ActiveInHierarchy());
    const std::optional<UiRect> mine = ui.ScreenRect(*lookBack);
    ASSERT_TRUE(mine.has_value());
    EXPECT_GE(mine->min.x, 0.0f);
    EXPECT_LE(mine->max.x, static_cast<float>(screen.x));
    EXPECT_GE(mine->min.y, BannerTop(screen));
    for (int scheme = 0; scheme < 3; ++scheme) {
      game->ChangeControls(scheme);
      std::vector<Placed> others = HudWidgets();
      const std::optional<UiRect> hint = ui.ScreenRect(*game->handTutorial);
      ASSERT_TRUE(hint.has_value());
      others.push_back({"HandTutorial", *hint});
      for (const Placed& other : others) {
        if (other.path != lookBack->Path()) {
          EXPECT_FALSE(Overlap(*mine, other.rect)) << other.path << " scheme " << scheme;
        }
      }
    }
    TearDown();
  }
}

// Each steering choice's name, as the font sets it, stays inside its button and clear of its
// picture.
TEST_F(DrivingHudLayoutTest, TheSteeringChoicesNamesKeepClearOfTheirPictures) {
  const std::shared_ptr<const Font> font = Font::Shared(Font::kDefaultPath);
  ASSERT_NE(font, nullptr);
  for (const glm::ivec2 screen :
       {glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(1560, 720)}) {
    Drive(2, 0, screen);
    game->SelectControllerPanel->SetActive(true);
    const float scale = game->GamePlayCanvas->Parent()->GetComponent<Canvas>()->ScaleFor(screen);
    for (const char* choice : {"Paddle", "Steering", "Tilt"}) {
      SCOPED_TRACE(std::to_string(screen.x) + " " + choice);
      const std::string path = std::string("Canvas/SelectControllerPanel/Card/") + choice;
      SceneObject* icon = Find(path + "/Icon");
      SceneObject* text = Find(path + "/Text");
      ASSERT_NE(icon, nullptr);
      ASSERT_NE(text, nullptr);
      const Label& label = *text->GetComponent<Label>();
      const UiRect button = *ui.ScreenRect(*Find(path));
      const UiRect picture = *ui.ScreenRect(*icon);
      const TextLayout::Result laid =
          TextLayout::Lay(*font, label.text, label.fontSize * scale, *ui.ScreenRect(*text),
                          label.alignment, label.wrap);
      ASSERT_FALSE(laid.glyphs.empty());
      ASSERT_EQ(laid.lineWidths.size(), 1u) << "one line";
      for (const TextLayout::Glyph& glyph : laid.glyphs) {
        EXPECT_FALSE(Overlap(glyph.box, picture)) << label.text;
        EXPECT_GE(glyph.box.min.x, button.min.x) << label.text;
        EXPECT_LE(glyph.box.max.x, button.max.x) << label.text;
      }
    }
    TearDown();
  }
}

} // namespace
} // namespace citybus
