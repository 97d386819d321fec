/*
 * Lays out short texts with the default font and checks line widths and the bounds of the glyph
 * boxes. Working with bounds and small tolerances keeps the layout tests independent of exact
 * glyph positions. The remaining tests cover the steps before layout: decoding UTF-8, falling back
 * for characters the font lacks, and reporting a font that cannot be loaded.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Font.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace citybus {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
  const Font& font = *Font::Shared(Font::kDefaultPath);

  // Starts inside out, so the first glyph replaces all four values; with no glyphs it stays that
  // way, left greater than right. lowest() is needed because min() of a float is the smallest
  // positive value, not the most negative.
  struct Extent {
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::lowest();
  };
  static Extent ExtentOf(const TextLayout::Result& laid) {
    Extent e;
    for (const TextLayout::Glyph& g : laid.glyphs) {
      e.left = std::min(e.left, g.box.min.x);
      e.right = std::max(e.right, g.box.max.x);
      e.bottom = std::min(e.bottom, g.box.min.y);
      e.top = std::max(e.top, g.box.max.y);
    }
    return e;
  }
};

TEST_F(TextLayoutTest, WrappedTextStaysWithinItsWidth) {
  const UiRect box{{100, 100}, {400, 500}};
  const std::string text = "Next stop: Central Station. Please hold on while the bus is moving.";
  const TextLayout::Result wrapped =
      TextLayout::Lay(font, text, 32.0f, box, Label::Alignment::Left, true);
  // The box is 300 pixels wide, and the text must need at least three lines at this size.
  ASSERT_GT(wrapped.lineWidths.size(), 2u);
  for (const float width : wrapped.lineWidths) {
    EXPECT_LE(width, box.Size().x);
  }
  const Extent e = ExtentOf(wrapped);
  // Line widths and glyph boxes are separate measures. Ink may stick out slightly from the line's
  // measured span, hence the extra pixel here.
  EXPECT_GE(e.left, box.min.x - 1.0f);
  EXPECT_LE(e.right, box.max.x + 1.0f);

  // Unwrapped, the same text runs on in one line past the box.
  const TextLayout::Result oneLine =
      TextLayout::Lay(font, text, 32.0f, box, Label::Alignment::Left, false);
  EXPECT_EQ(oneLine.lineWidths.size(), 1u);
  EXPECT_GT(ExtentOf(oneLine).right, box.max.x);
}

TEST_F(TextLayoutTest, AWordTooLongForTheLineIsBrokenInside) {
  const UiRect box{{0, 0}, {120, 400}};
  // There is no space to break at, so staying within 120 pixels is possible only by splitting the
  // word.
  const TextLayout::Result laid =
      TextLayout::Lay(font, "Hauptbahnhofstrasse", 32.0f, box, Label::Alignment::Left, true);
  EXPECT_GT(laid.lineWidths.size(), 1u);
  for (const float width : laid.lineWidths) {
    EXPECT_LE(width, box.Size().x);
  }
}

TEST_F(TextLayoutTest, LinesAreAlignedAndTheBlockIsCentredVertically) {
  const UiRect box{{200, 300}, {1000, 700}};
  struct Case {
    Label::Alignment alignment;
    const char* name;
  };
  for (const Case c :
       {Case{Label::Alignment::Left, "left"}, Case{Label::Alignment::Centre, "centre"},
        Case{Label::Alignment::Right, "right"}}) {
    SCOPED_TRACE(c.name);
    // Wrapping is off, so the newline alone makes the second line. That line is the longer one and
    // sets the outer bounds, which should meet x = 200, 600 or 1000 depending on the alignment.
    const Extent e =
        ExtentOf(TextLayout::Lay(font, "HUD\nHUD HUD HUD", 48.0f, box, c.alignment, false));
    // Glyph boxes sit a few pixels inside the pen's span (side bearings).
    const float slack = 6.0f;
    if (c.alignment == Label::Alignment::Left) {
      EXPECT_NEAR(e.left, box.min.x, slack);
    } else if (c.alignment == Label::Alignment::Right) {
      EXPECT_NEAR(e.right, box.max.x, slack);
    } else {
      EXPECT_NEAR((e.left + e.right) * 0.5f, box.Centre().x, slack);
    }
    // Two lines of capitals: their ink is centred within a line's descent.
    EXPECT_NEAR((e.bottom + e.top) * 0.5f, box.Centre().y, font.Descent(48.0f));
    // The ink of a single line of capitals is lower than the line height, so exceeding it shows
    // that the lines are stacked.
    EXPECT_GT(e.top - e.bottom, font.LineHeight(48.0f));
  }
}

TEST_F(TextLayoutTest, TextSizeScalesTheGlyphs) {
  const UiRect box{{0, 0}, {2000, 400}};
  const Extent small =
      ExtentOf(TextLayout::Lay(font, "M", 20.0f, box, Label::Alignment::Left, false));
  const Extent large =
      ExtentOf(TextLayout::Lay(font, "M", 80.0f, box, Label::Alignment::Left, false));
  // Dividing the two heights cancels the font's own proportions and leaves 80 / 20 = 4, give or
  // take a tenth.
  EXPECT_NEAR((large.top - large.bottom) / (small.top - small.bottom), 4.0f, 0.4f);
}

TEST_F(TextLayoutTest, Utf8IsDecodedAndUnknownCharactersDrawAsQuestionMarks) {
  // Two-byte case: 0xC3 0xA9 carries the bits 0x03 and 0x29, and 0x03 * 64 + 0x29 is 0xE9.
  EXPECT_EQ(TextLayout::Decode("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', 0xE9, 0x20AC}));
  // The literal is split because a hex escape takes in every hex digit after it, and 'b' is one.
  // The lone 0xFF and the sequence cut off at the end each become one U+FFFD, and the 'b' between
  // them survives.
  EXPECT_EQ(TextLayout::Decode("\xFF"
                               "b\xC3"),
            (std::u32string{0xFFFD, U'b', 0xFFFD}));
  EXPECT_TRUE(font.Has(0x20AC));
  EXPECT_FALSE(font.Has(0x4E2D));
  EXPECT_FLOAT_EQ(font.Advance(0x4E2D, 30.0f), font.Advance(U'?', 30.0f));
}

TEST_F(TextLayoutTest, AMissingFontIsAOneLineError) {
  try {
    Font::Load("/nonexistent/NoSuchFont.ttf");
    // Reached only if Load returns normally; an exception of another type isn't caught here and
    // fails the test as well.
    FAIL() << "loaded a font that is not there";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("/nonexistent/NoSuchFont.ttf"), std::string::npos);
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

} // namespace
} // namespace citybus
