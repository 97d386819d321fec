/*
 * Builds small widget trees and compares the rectangles from ui.ScreenRect, and the hits from
 * ui.TopmostTargetAt, with numbers worked out by hand. Each test creates its objects inside the
 * Build callback, then looks them up by path or through pointers it kept. Positions are screen
 * pixels with y growing upwards, and the layout is designed for 1920 x 1080, where one reference
 * pixel is one screen pixel.
 */
#include "platform/core/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::UiFixture;

// ASSERT_TRUE returns from this helper alone: a missing rectangle is recorded as a failure and
// never dereferenced, while the calling test carries on with its next check.
void ExpectRect(const std::optional<UiRect>& rect, glm::vec2 min, glm::vec2 max) {
  ASSERT_TRUE(rect.has_value());
  EXPECT_NEAR(rect->min.x, min.x, 0.01f);
  EXPECT_NEAR(rect->min.y, min.y, 0.01f);
  EXPECT_NEAR(rect->max.x, max.x, 0.01f);
  EXPECT_NEAR(rect->max.y, max.y, 0.01f);
}

class LayoutTest : public UiFixture {};

struct Screen {
  glm::ivec2 size;
  float scale; // screen pixels per reference pixel, worked out by hand
};

TEST_F(LayoutTest, CornerWidgetsKeepTheirCornersAndScaleWithTheCanvas) {
  // 200 x 100 widgets 20 reference pixels in from each corner.
  struct Corner {
    const char* name;
    glm::vec2 anchor;
  };
  const Corner corners[] = {
      {"BottomLeft", {0, 0}}, {"BottomRight", {1, 0}}, {"TopLeft", {0, 1}}, {"TopRight", {1, 1}}};
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    for (const Corner& corner : corners) {
      // Maps anchor 0 to +20 and anchor 1 to -20 on each axis, so the offset points into the
      // screen. BottomRight {1, 0} gives {-20, 20}.
      const glm::vec2 inward = glm::vec2(20.0f) * (1.0f - 2.0f * corner.anchor);
      MakeWidget(scene, canvas, corner.name, corner.anchor, {200, 100}, inward);
    }
  });
  // The scale is the geometric mean of the width and height ratios. At 16:9 the two ratios are
  // equal, so only the 4:3 rows tell this mean apart from scaling by width or height alone.
  const Screen screens[] = {
      {{1920, 1080}, 1.0f},        // the reference
      {{1280, 720}, 2.0f / 3.0f},  // 16:9
      {{2560, 1440}, 4.0f / 3.0f}, // 16:9
      {{1024, 768}, 0.615840f},    // 4:3: sqrt(1024/1920 * 768/1080)
      {{1600, 1200}, 0.962250f},   // 4:3: sqrt(1600/1920 * 1200/1080)
  };
  for (const Screen& screen : screens) {
    SetScreen(screen.size);
    for (const Corner& corner : corners) {
      SCOPED_TRACE(std::string(corner.name) + " at " + std::to_string(screen.size.x) + "x" +
                   std::to_string(screen.size.y));
      const std::optional<UiRect> rect =
          ui.ScreenRect(*engine.Scenes().Find(std::string("Canvas/") + corner.name));
      ASSERT_TRUE(rect.has_value());
      EXPECT_NEAR(rect->Size().x, 200.0f * screen.scale, 0.01f);
      EXPECT_NEAR(rect->Size().y, 100.0f * screen.scale, 0.01f);
      // The corner of the widget nearest the screen's corner is 20 scaled pixels from it.
      const glm::vec2 screenCorner = corner.anchor * glm::vec2(screen.size);
      // mix works per axis, so the anchor picks the matching corner of the rectangle: {1, 0} takes
      // max.x and min.y. At 1280 x 720 the expected gap is 20 * 2/3, about 13.33 pixels.
      const glm::vec2 widgetCorner = glm::mix(rect->min, rect->max, corner.anchor);
      const glm::vec2 gap = glm::abs(widgetCorner - screenCorner);
      EXPECT_NEAR(gap.x, 20.0f * screen.scale, 0.01f);
      EXPECT_NEAR(gap.y, 20.0f * screen.scale, 0.01f);
    }
  }
}

TEST_F(LayoutTest, StretchedAndNestedWidgetsFollowTheirParents) {
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    SceneObject& panel = scene.CreateObject("Panel", &canvas);
    // A margin of 40 on each side makes the panel run from (40, 40) to (1880, 1040), and its
    // children are placed relative to that. Badge starts 10 further in, at (50, 50).
    panel.AddComponent<RectTransform>().Stretch(40.0f);
    MakeWidget(scene, panel, "Badge", {0, 0}, {50, 50}, {10, 10});
    // Anchored across the panel's top half, 10 pixels shorter on each side.
    auto& strip = scene.CreateObject("Strip", &panel).AddComponent<RectTransform>();
    // The panel's top half spans y 540 to 1040. sizeDelta is the total change in size, so -20
    // takes 10 off each side: x 50 to 1870, y 550 to 1030.
    strip.anchorMin = {0.0f, 0.5f};
    strip.anchorMax = {1.0f, 1.0f};
    strip.sizeDelta = {-20.0f, -20.0f};
    // No rectangle of its own: fills its parent.
    scene.CreateObject("Group", &panel).AddComponent<Label>();
    // The centre lands at (960 + 100, 540 - 50) = (1060, 490). Half the size either way gives
    // (910, 390) to (1210, 590).
    MakeWidget(scene, canvas, "Centred", {0.5f, 0.5f}, {300, 200}, {100, -50});
  });
  // Halving both screen sides keeps the aspect ratio, so every expected coordinate is simply
  // multiplied by the same factor.
  for (const float scale : {1.0f, 0.5f}) {
    SetScreen(glm::ivec2(glm::vec2(1920, 1080) * scale));
    auto rect = [&](const char* path) { return ui.ScreenRect(*engine.Scenes().Find(path)); };
    ExpectRect(rect("Canvas/Panel"), glm::vec2(40, 40) * scale, glm::vec2(1880, 1040) * scale);
    ExpectRect(rect("Canvas/Panel/Badge"), glm::vec2(50, 50) * scale, glm::vec2(100, 100) * scale);
    ExpectRect(rect("Canvas/Panel/Strip"), glm::vec2(50, 550) * scale,
               glm::vec2(1870, 1030) * scale);
    ExpectRect(rect("Canvas/Panel/Group"), glm::vec2(40, 40) * scale,
               glm::vec2(1880, 1040) * scale);
    // Pivot in the middle, moved right 100 and down 50 from the screen's centre.
    ExpectRect(rect("Canvas/Centred"), glm::vec2(910, 390) * scale, glm::vec2(1210, 590) * scale);
  }
}

TEST_F(LayoutTest, ScaleShrinksAWidgetAndItsChildrenAboutItsPivot) {
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    SceneObject& icon = MakeWidget(scene, canvas, "Icon", {0.5f, 0.5f}, {200, 200});
    // The 200-pixel icon shrinks to 100 about its middle, giving (910, 490) to (1010, 590). Dot
    // inherits the factor: its 40 pixels become 20, still tucked into the icon's top right corner.
    icon.GetTransform().localScale = glm::vec3(0.5f);
    MakeWidget(scene, icon, "Dot", {1, 1}, {40, 40});
  });
  ExpectRect(ui.ScreenRect(*engine.Scenes().Find("Canvas/Icon")), {910, 490}, {1010, 590});
  ExpectRect(ui.ScreenRect(*engine.Scenes().Find("Canvas/Icon/Dot")), {990, 570}, {1010, 590});
}

TEST_F(LayoutTest, LocalPositionSlidesAWidgetAndItsChildrenInReferencePixels) {
  SetScreen({960, 540});
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    SceneObject& panel = MakeWidget(scene, canvas, "Panel", {0.5f, 0.5f}, {200, 200});
    // The panel's centre moves from (480, 270) to (680, 220). Its 200 reference pixels cover 100
    // on this screen, hence 630 to 730 across and 170 to 270 up.
    panel.GetTransform().localPosition = {400.0f, -100.0f, 0.0f};
    MakeWidget(scene, panel, "Dot", {1, 1}, {40, 40});
  });
  // Half-size screen: 400 reference pixels right is 200 screen pixels, 100 down is 50.
  ExpectRect(ui.ScreenRect(*engine.Scenes().Find("Canvas/Panel")), {630, 170}, {730, 270});
  ExpectRect(ui.ScreenRect(*engine.Scenes().Find("Canvas/Panel/Dot")), {710, 250}, {730, 270});
}

TEST_F(LayoutTest, WidgetsOffTheScreenHaveNoRectangle) {
  SceneObject* hidden = nullptr;
  SceneObject* destroyed = nullptr;
  SceneObject* loose = nullptr;
  SceneObject* underHiddenCanvas = nullptr;
  Build([&](Scene& scene) {
    SceneObject& canvas = MakeCanvas(scene);
    hidden = &MakeWidget(scene, canvas, "Hidden", {0, 0}, {10, 10});
    hidden->SetActive(false);
    destroyed = &MakeWidget(scene, canvas, "Destroyed", {0, 0}, {10, 10});
    // This root gets no Canvas component, so Loose has a RectTransform but nothing to be laid out
    // against.
    SceneObject& root = scene.CreateObject("NotACanvas");
    loose = &MakeWidget(scene, root, "Loose", {0, 0}, {10, 10});
    SceneObject& off = MakeCanvas(scene, "OffCanvas");
    underHiddenCanvas = &MakeWidget(scene, off, "Child", {0, 0}, {10, 10});
    // Child itself stays active; switching off its canvas is enough to take its rectangle away.
    off.SetActive(false);
  });
  // The loop below still dereferences this pointer, so the object has to outlive the Destroy call.
  // No frame is run in between.
  engine.Scenes().Destroy(*destroyed);
  for (const SceneObject* widget : {hidden, destroyed, loose, underHiddenCanvas}) {
    EXPECT_FALSE(ui.ScreenRect(*widget).has_value()) << widget->Name();
  }
  // Back on: it has a place again.
  hidden->SetActive(true);
  EXPECT_TRUE(ui.ScreenRect(*hidden).has_value());
}

TEST_F(LayoutTest, LaterCanvasesAndSiblingsAreOnTop) {
  Build([&](Scene& scene) {
    // The higher order wins although it was made first; equal orders: the later one wins.
    SceneObject& front = MakeCanvas(scene, "Front", 5);
    MakeWidget(scene, front, "Cover", {0.5f, 0.5f}, {100, 100}).AddComponent<Image>();
    SceneObject& back = MakeCanvas(scene, "Back", 0);
    SceneObject& under = MakeWidget(scene, back, "Under", {0.5f, 0.5f}, {400, 400});
    under.AddComponent<Image>();
    MakeWidget(scene, back, "Over", {0.5f, 0.5f}, {200, 200}).AddComponent<Image>();
    SceneObject& late = MakeCanvas(scene, "Late", 0);
    MakeWidget(scene, late, "Side", {0, 0}, {300, 300}).AddComponent<Image>();
    MakeWidget(scene, back, "SideUnder", {0, 0}, {300, 300}).AddComponent<Image>();
  });
  // Turns a null hit into a word, so that a failed comparison prints readable text and a miss can
  // be expected like any other result.
  auto topmost = [&](glm::vec2 p) {
    SceneObject* hit = ui.TopmostTargetAt(p);
    return hit != nullptr ? hit->Path() : std::string("nothing");
  };
  // Around x = 960, Cover reaches 50 pixels either way, Over 100 and Under 200. Stepping 80 to the
  // right leaves Cover but stays on Over, and 150 leaves only Under.
  EXPECT_EQ(topmost({960, 540}), "Front/Cover");
  EXPECT_EQ(topmost({960 + 80, 540}), "Back/Over");
  EXPECT_EQ(topmost({960 + 150, 540}), "Back/Under");
  // SideUnder was created last of all, yet it belongs to the earlier of two canvases with equal
  // order. Canvas order is settled before sibling order.
  EXPECT_EQ(topmost({100, 100}), "Late/Side");
  EXPECT_EQ(topmost({1900, 100}), "nothing");

  // No frame runs between this change and the next query, so the order has to be read at query
  // time. At -1 Front falls behind Back, and Over shows at the centre.
  engine.Scenes().Find("Front")->GetComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(topmost({960, 540}), "Back/Over");
}

} // namespace
} // namespace citybus
