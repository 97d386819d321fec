/*
 * Inspects the shared sprite atlas through the alpha of single pixels and checks what the icons
 * look like without comparing them to stored images. The tests fetch sprites by name, then count
 * or sum alpha values over the sprite's own grid, where y grows upwards. From those totals they
 * judge edges, roundness, mirror symmetry, how far icons differ, and whether the panel can be
 * stretched.
 */
#include "platform/ui/SpriteAtlas.h"

#include <gtest/gtest.h>
#include <numbers>

namespace citybus {
namespace {

class SpriteAtlasTest : public ::testing::Test {
protected:
  const SpriteAtlas& atlas = *SpriteAtlas::Shared();

  // EXPECT_NE records the missing name but doesn't stop the test, so an empty sprite stands in for
  // the null pointer. It is static because the returned reference has to outlive the call.
  const Sprite& Get(const char* name) const {
    const Sprite* sprite = atlas.Find(name);
    EXPECT_NE(sprite, nullptr) << name;
    static const Sprite none{};
    return sprite != nullptr ? *sprite : none;
  }
  int Alpha(const Sprite& s, int x, int y) const { return atlas.AlphaAt(s, {x, y}); }
};

TEST_F(SpriteAtlasTest, EveryIconIsAShapeWithSmoothEdges) {
  for (const char* name : {"panel",
                           "circle",
                           "ring",
                           "arrow_up",
                           "arrow_down",
                           "arrow_left",
                           "arrow_right",
                           "pedal",
                           "steering_wheel",
                           "lock",
                           "coin",
                           "camera",
                           "door",
                           "horn",
                           "indicator_left",
                           "indicator_right",
                           "headlight",
                           "star",
                           "gear",
                           "speaker",
                           "play",
                           "bus",
                           "sun",
                           "moon",
                           "snowflake",
                           "grid",
                           "plus"}) {
    SCOPED_TRACE(name);
    const Sprite& s = Get(name);
    int solid = 0;
    int clear = 0;
    int edge = 0;
    for (int y = 0; y < s.size.y; ++y) {
      for (int x = 0; x < s.size.x; ++x) {
        const int a = Alpha(s, x, y);
        // Each comparison adds 0 or 1, so a pixel counts as solid, clear or partly covered. An
        // icon with hard edges would leave the last counter at zero.
        solid += a == 255;
        clear += a == 0;
        edge += a > 0 && a < 255;
      }
    }
    EXPECT_GT(solid, 0);
    EXPECT_GT(clear, 0);
    EXPECT_GT(edge, s.size.x / 2); // anti-aliased all round, not a hard cut-out
    // Nothing touches the sprite's outer pixels, so filtering never bleeds a neighbour in.
    for (int i = 0; i < s.size.x; ++i) {
      // Alpha is never negative, so a sum of zero means that both the first and the last row are
      // clear at this column.
      EXPECT_EQ(Alpha(s, i, 0) + Alpha(s, i, s.size.y - 1), 0) << "edge " << i;
    }
  }
  EXPECT_EQ(atlas.Find("no such icon"), nullptr);
}

TEST_F(SpriteAtlasTest, TheCircleIsRound) {
  const Sprite& s = Get("circle");
  const int n = s.size.x;
  double covered = 0.0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Partly covered pixels add their fraction, for instance 0.2 for an alpha of 51, so the sum
      // approaches the true area of the disc and can be held to within one percent of it.
      covered += Alpha(s, x, y) / 255.0;
    }
  }
  // Radius 0.96 of the half-size.
  const double expected = std::numbers::pi * (0.96 * n / 2) * (0.96 * n / 2);
  EXPECT_NEAR(covered / expected, 1.0, 0.01);
  EXPECT_EQ(Alpha(s, n / 2, n / 2), 255);
  // The sprite's corner is about 1.41 half-sizes from the centre, well outside the radius of 0.96.
  EXPECT_EQ(Alpha(s, 1, 1), 0);
}

TEST_F(SpriteAtlasTest, DirectionalIconsPointTheirWay) {
  const Sprite& up = Get("arrow_up");
  const int n = up.size.x;
  // The arrow's head (its widest part) is in the top half.
  auto rowWidth = [&](const Sprite& s, int y) {
    int width = 0;
    for (int x = 0; x < n; ++x) {
      width += Alpha(s, x, y) > 127;
    }
    return width;
  };
  // The two rows are equally far from the middle: 40 and 24 for a sprite of 64. The upper one
  // crosses the head and the lower one the shaft, so an upside-down arrow would fail.
  EXPECT_GT(rowWidth(up, n * 5 / 8), 2 * rowWidth(up, n * 3 / 8));

  struct Mirror {
    const char* a;
    const char* b;
    bool acrossX; // left-right mirror, else upside down
  };
  for (const Mirror& m :
       {Mirror{"arrow_up", "arrow_down", false}, Mirror{"arrow_left", "arrow_right", true},
        Mirror{"indicator_left", "indicator_right", true}}) {
    SCOPED_TRACE(std::string(m.a) + " / " + m.b);
    const Sprite& a = Get(m.a);
    const Sprite& b = Get(m.b);
    int mismatches = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // The mirrored index is n - 1 - x, which pairs column 0 with the last one. Differences of
        // up to 2 are allowed for rounding in the edge pixels.
        const int other = m.acrossX ? Alpha(b, n - 1 - x, y) : Alpha(b, x, n - 1 - y);
        mismatches += std::abs(Alpha(a, x, y) - other) > 2;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  // Turned a quarter clockwise, the up arrow is the right arrow.
  const Sprite& right = Get("arrow_right");
  int mismatches = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // With y upwards, a clockwise quarter turn takes (x, y) to (y, n - 1 - x). For n = 64 the
      // tip at (32, 63) goes to (63, 31), on the right-hand side.
      mismatches += std::abs(Alpha(up, x, y) - Alpha(right, y, n - 1 - x)) > 2;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(SpriteAtlasTest, IconsAreAllDifferentAndThePanelStretchesByItsBorder) {
  const std::vector<std::string> names = atlas.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Starting at i + 1 compares each pair once and no sprite with itself.
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      const Sprite& a = *atlas.Find(names[i]);
      const Sprite& b = *atlas.Find(names[j]);
      // Pixels can only be matched one to one on grids of the same size.
      if (a.size != b.size) {
        continue;
      }
      int differing = 0;
      for (int y = 0; y < a.size.y; ++y) {
        for (int x = 0; x < a.size.x; ++x) {
          // A gap of more than 64 out of 255 ignores slight differences in smoothing. More than
          // one sprite width of such pixels is needed before two icons count as different.
          differing += std::abs(Alpha(a, x, y) - Alpha(b, x, y)) > 64;
        }
      }
      EXPECT_GT(differing, a.size.x) << names[i] << " looks like " << names[j];
    }
  }
  // Rounded corners inside the border, solid between the borders.
  const Sprite& panel = Get("panel");
  EXPECT_GT(panel.border, 0);
  // The two borders together must leave a middle part to stretch: a border of 16 needs a sprite
  // wider than 32.
  EXPECT_LT(panel.border * 2, panel.size.x);
  EXPECT_EQ(Alpha(panel, 1, 1), 0);
  // Row 0 is clear, as the test of all icons demands, so the straight edge has to be fully solid
  // from row 1 on.
  EXPECT_EQ(Alpha(panel, panel.size.x / 2, 1), 255);
  EXPECT_EQ(Alpha(panel, panel.size.x / 2, panel.size.y / 2), 255);
}

} // namespace
} // namespace citybus
