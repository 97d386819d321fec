/*
 * Drives the built settings panel with simulated fingers, then compares the bar, the saved
 * preference and the click and close counters. Touches are handled by the frames run after them,
 * so a gesture is a press, some frames and a release. The tests start from the menu scene with
 * first-run values saved and the panel at rest. The later ones check the layout on several
 * screens, the size of the captions and the opening and closing animation.
 */
#include "menu/SettingsFixture.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::SettingsFixture;

const char* const kRows[] = {"Music",   "Ambient",  "Engine", "BusFx",
                             "Buttons", "Steering", "Traffic"};

bool Overlap(const UiRect& a, const UiRect& b) {
  // Shared edges are allowed; rounding at the screen's scale is not an overlap.
  constexpr float kSlack = 0.5f;
  // The spans must cross by more than the slack on both axes. If a ends at x = 100, b starting at
  // 99.6 counts as apart, since 99.6 < 99.5 is false; b starting at 99.4 overlaps when the y spans
  // cross too.
  return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
         b.min.y < a.max.y - kSlack;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

class SettingsPanelTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The defaults go in before the panel is built so that its bars start from them: 0.5 for the
    // volumes and 1 for the sensitivity.
    FirstRunDefaults();
    OpenMenu();
    // A touch is aimed at where a control is at that moment, so the opening slide has to be over
    // before the first one.
    Settle();
  }
  float MusicBar() const { return controller->musicVolLevelImages->fillAmount; }
  UiRect RectOf(const std::string& path) const {
    const std::optional<UiRect> rect = ui.ScreenRect(Widget(path));
    EXPECT_TRUE(rect.has_value()) << path;
    return rect.value_or(UiRect{});
  }
  // The parts side by side within one widget (the panel itself when empty) do not cover each
  // other and stay inside it.
  void ExpectApartInside(const std::string& parent, const std::vector<std::string>& parts) {
    const std::string prefix = parent.empty() ? "" : parent + "/";
    const UiRect outer = parent.empty() ? *ui.ScreenRect(Panel()) : RectOf(parent);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const UiRect rect = RectOf(prefix + parts[i]);
      EXPECT_TRUE(Inside(rect, outer)) << prefix + parts[i] << " sticks out";
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        EXPECT_FALSE(Overlap(rect, RectOf(prefix + parts[j])))
            << prefix + parts[i] << " covers " << parts[j];
      }
    }
  }
};

TEST_F(SettingsPanelTest, HoldingMusicUpRaisesTheMusicAtOnceAndSavesItOnRelease) {
  TouchDown("Music/musicUp");
  // 18 frames at 1/60 s take the bar from 0.5 to 0.8, so a held control moves it by 1 per second.
  Frames(18); // 0.3 s
  EXPECT_NEAR(MusicBar(), 0.8f, 1e-4f);
  EXPECT_FLOAT_EQ(menuSound->Music->volume, MusicBar()) << "heard before the finger lifts";
  // The store keeps the old value during the hold; the release writes the new one.
  EXPECT_FLOAT_EQ(prefs->GetFloat("MusicVol"), 0.5f);
  TouchUp();
  Frame();
  EXPECT_FLOAT_EQ(prefs->GetFloat("MusicVol"), MusicBar());
  EXPECT_NEAR(MusicBar(), 0.8f, 1e-4f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SettingsPanelTest, AFingerThatSlidesOffAControlStillEndsTheHold) {
  TouchDown("Engine/engineDown");
  Frame();
  input.FeedFingerMove(1, {5.0f, 5.0f});
  // With the frame before the slide this makes 12 frames, or 0.2 s, so the bar stops at 0.5 - 0.2
  // = 0.3. Had the hold survived the release, the ten frames below would take it on to about 0.13.
  Frames(11);
  TouchUp();
  Frames(10);
  const float bar = controller->engineVolLevelImages->fillAmount;
  EXPECT_NEAR(bar, 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(prefs->GetFloat("EngineVol"), bar);
}

TEST_F(SettingsPanelTest, EveryHoldControlIsBoundToItsOwnName) {
  const struct {
    const char* path;
    Image* SettingContoller::*bar;
    const char* key;
    float after; // 6 frames of holding from 0.5 (sensitivity from 1)
  } controls[] = {
      {"Music/musicDown", &SettingContoller::musicVolLevelImages, "MusicVol", 0.4f},
      {"Music/musicUp", &SettingContoller::musicVolLevelImages, "MusicVol", 0.5f},
      {"Ambient/envirUp", &SettingContoller::envirnomentVolLevelImages, "AmbientVol", 0.6f},
      {"Ambient/envirDown", &SettingContoller::envirnomentVolLevelImages, "AmbientVol", 0.5f},
      {"Engine/engineDown", &SettingContoller::engineVolLevelImages, "EngineVol", 0.4f},
      {"Engine/engineUp", &SettingContoller::engineVolLevelImages, "EngineVol", 0.5f},
      {"BusFx/busFxUp", &SettingContoller::busFXVolLevelImages, "BusFxVol", 0.6f},
      {"BusFx/busFxDown", &SettingContoller::busFXVolLevelImages, "BusFxVol", 0.5f},
      {"Buttons/buttonFxDown", &SettingContoller::buttonVolLevelImages, "ButtonVol", 0.4f},
      {"Buttons/buttonFxUp", &SettingContoller::buttonVolLevelImages, "ButtonVol", 0.5f},
      {"Steering/SteeringSenDown", &SettingContoller::sensitivityLevelImages, "Steer", 0.9f},
      {"Steering/SteeringSenUp", &SettingContoller::sensitivityLevelImages, "Steer", 1.0f},
  };
  // The rows share one panel and run in order, so the second of each pair starts where the first
  // ended: six frames take music from 0.5 to 0.4, and the next six bring it back to 0.5.
  for (const auto& control : controls) {
    SCOPED_TRACE(control.path);
    TouchDown(control.path);
    Frames(6);
    TouchUp();
    Frame();
    EXPECT_NEAR((controller->*control.bar)->fillAmount, control.after, 1e-4f);
    EXPECT_NEAR(prefs->GetFloat(control.key), control.after, 1e-4f);
  }
  EXPECT_EQ(clicks, 12);
}

TEST_F(SettingsPanelTest, TheTrafficAndSchemeControlsStepAndChooseOnATap) {
  Tap("Traffic/TrafficPlus");
  Tap("Traffic/TrafficPlus");
  EXPECT_EQ(prefs->GetInt("Traffic"), 3);
  Tap("Traffic/TrafficMinus");
  EXPECT_EQ(prefs->GetInt("Traffic"), 2);
  // Traffic starts at 1, so two steps up and one down leave 2, which fills half the bar.
  EXPECT_FLOAT_EQ(controller->traficOpcityVolLevelImages->fillAmount, 0.5f);

  const char* const options[] = {"Paddle", "Steering", "Tilt"};
  for (int chosen : {2, 1, 0}) {
    Tap(std::string("Controls/") + options[chosen]);
    EXPECT_EQ(prefs->GetInt("ControlIndex"), chosen);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Widget(std::string("Controls/") + options[k] + "/Selected").ActiveSelf(),
                k == chosen);
    }
  }
  // Three traffic taps and three scheme taps, one click each.
  EXPECT_EQ(clicks, 6);
  EXPECT_EQ(closes, 0);
}

TEST_F(SettingsPanelTest, TheCloseControlClicksAndCloses) {
  Tap("Close");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(SettingsPanelTest, RowsSchemesAndCloseStayApartOnWideAndSquarerScreens) {
  const glm::ivec2 screens[] = {{1920, 1080}, {1280, 720}, {1440, 1080}, {1024, 768}, {2400, 1080}};
  std::vector<std::string> parts(std::begin(kRows), std::end(kRows));
  parts.insert(parts.end(), {"Controls", "Close", "Title"});
  for (const glm::ivec2 screen : screens) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    SetScreen(screen);
    const UiRect panel = *ui.ScreenRect(Panel());
    EXPECT_TRUE(Inside(panel, UiRect{{0.0f, 0.0f}, glm::vec2(screen)}));
    ExpectApartInside("", parts);
    for (const char* row : kRows) {
      // The buttons are found by component because their names differ from row to row; with the
      // caption and the slot a full row has 2 + 2 = 4 parts.
      std::vector<std::string> inRow{"Caption", "Slot"};
      for (const Transform* child : Widget(row).GetTransform().Children()) {
        if (child->Object().GetComponent<Button>() != nullptr) {
          inRow.push_back(child->Object().Name());
        }
      }
      EXPECT_EQ(inRow.size(), 4u) << row << " has a minus and a plus control";
      ExpectApartInside(row, inRow);
    }
    ExpectApartInside("Controls", {"Caption", "Paddle", "Steering", "Tilt"});
  }
}

TEST_F(SettingsPanelTest, EveryCaptionFitsOnOneLineInItsBox) {
  const Font& font = ui.GetFont();
  for (Label* label : Panel().GetComponentsInChildren<Label>(true)) {
    SCOPED_TRACE(label->Object().Path() + " \"" + label->text + "\"");
    const UiRect box = *ui.ScreenRect(label->Object());
    const TextLayout::Result laid =
        TextLayout::Lay(font, label->text, label->fontSize, box, label->alignment, false);
    // Stops the test here if there is no line, because front() on an empty list is undefined.
    ASSERT_EQ(laid.lineWidths.size(), 1u);
    EXPECT_LE(laid.lineWidths.front(), box.Size().x);
    EXPECT_LE(font.LineHeight(label->fontSize), box.Size().y);
  }
}

TEST_F(SettingsPanelTest, ThePanelSlidesInAndItsCloseMoveEndsInTheBackEvent) {
  auto* animator = Panel().GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->CurrentState(), SettingsPanel::kOpenState);
  EXPECT_EQ(Panel().GetTransform().localPosition, glm::vec3(0.0f)) << "at rest once open";
  EXPECT_EQ(Panel().GetTransform().localScale, glm::vec3(1.0f));
  int backs = 0;
  animator->RegisterCallback("BackCallMethod", [&backs] { ++backs; });
  animator->Play(SettingsPanel::kCloseState);
  // Six frames are 0.1 s, enough for the panel to be moving but too early for the event, which
  // comes once during the 30 frames after.
  Frames(6);
  EXPECT_LT(Panel().GetTransform().localPosition.y, 0.0f) << "it slides down";
  EXPECT_EQ(backs, 0);
  Settle();
  EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace citybus
