/*
 * Turns UTF-8 text into placed glyph quads. Lay decodes the bytes, has BreakLines split them at
 * newlines and BreakParagraph wrap each part, then walks a pen along each line. Width adds up
 * advances and kerning just as that walk does, so the measured lines match the drawn ones. No
 * state is kept between calls.
 */
#include "platform/ui/TextLayout.h"

#include <cmath>
#include <limits>

namespace citybus {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::u32string_view TrimTrailingSpaces(std::u32string_view text) {
  while (!text.empty() && text.back() == U' ') {
    text.remove_suffix(1);
  }
  return text;
}

} // namespace

std::u32string TextLayout::Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = -1; // continuation bytes after the lead
    if (lead < 0x80) {
      extra = 0;
    } else if ((lead >> 5) == 0x6) {
      extra = 1;
    } else if ((lead >> 4) == 0xE) {
      extra = 2;
    } else if ((lead >> 3) == 0x1E) {
      extra = 3;
    }
    // The sequence's last byte is at i + extra and must lie within the text. A negative extra is
    // caught first, before the cast could turn it into a huge number.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. For C3 A9 that is 3, and (3 << 6) | 0x29 gives U+00E9.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      good = good && (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Only the lead byte is skipped, so a good character after it is kept: E2 28 A1 becomes
    // U+FFFD, "(", U+FFFD.
    if (!good) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

float TextLayout::Width(const Font& font, std::u32string_view text, float px) {
  float width = 0.0f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    width += font.Advance(text[i], px);
    if (i + 1 < text.size()) {
      width += font.Kerning(text[i], text[i + 1], px);
    }
  }
  return width;
}

void TextLayout::BreakParagraph(const Font& font, const std::u32string& paragraph, float px,
                                float maxWidth, std::vector<Line>& lines) {
  std::u32string line;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    // The next word with the spaces before it.
    std::size_t end = i;
    while (end < paragraph.size() && paragraph[end] == U' ') {
      ++end;
    }
    while (end < paragraph.size() && paragraph[end] != U' ') {
      ++end;
    }
    const std::u32string candidate = line + paragraph.substr(i, end - i);
    // An empty line takes the word even if it is too wide; otherwise the loop would never move on.
    // The breaking step below then cuts it up.
    if (Width(font, TrimTrailingSpaces(candidate), px) <= maxWidth || line.empty()) {
      line = candidate;
      i = end;
    } else {
      // The word itself is not consumed here, so the next round tries it again on the empty line.
      lines.push_back(Line{std::u32string(TrimTrailingSpaces(line)), 0.0f});
      line.clear();
      while (i < paragraph.size() && paragraph[i] == U' ') {
        ++i; // a wrapped line does not start with the spaces it broke at
      }
      continue;
    }
    // A single word wider than the line is broken between characters.
    while (Width(font, TrimTrailingSpaces(line), px) > maxWidth && line.size() > 1) {
      // At least one character goes on each line, so the loop ends even when maxWidth is 0; "abc"
      // then becomes three lines.
      std::size_t fit = 1;
      while (fit < line.size() &&
             Width(font, std::u32string_view(line).substr(0, fit + 1), px) <= maxWidth) {
        ++fit;
      }
      lines.push_back(Line{line.substr(0, fit), 0.0f});
      line.erase(0, fit);
    }
  }
  // An empty paragraph also ends up here and gives one empty line, which keeps blank lines in the
  // text at full height.
  lines.push_back(Line{std::u32string(TrimTrailingSpaces(line)), 0.0f});
}

std::vector<TextLayout::Line> TextLayout::BreakLines(const Font& font, const std::u32string& text,
                                                     float px, float maxWidth) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(U'\n', start);
    const std::u32string paragraph =
        text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    BreakParagraph(font, paragraph, px, maxWidth, lines);
    if (end == std::u32string::npos) {
      break;
    }
    start = end + 1;
  }
  for (Line& line : lines) {
    line.width = Width(font, line.text, px);
  }
  return lines;
}

TextLayout::Result TextLayout::Lay(const Font& font, std::string_view utf8, float px,
                                   const UiRect& box, Label::Alignment alignment, bool wrap) {
  Result result;
  // Written as a negation so that a NaN size is turned away too.
  if (!(px > 0.0f) || utf8.empty()) {
    return result;
  }
  // With no wrapping any finite width fits, so only newlines break the text.
  const float maxWidth = wrap ? box.Size().x : std::numeric_limits<float>::infinity();
  const std::vector<Line> lines = BreakLines(font, Decode(utf8), px, maxWidth);
  const float lineHeight = font.LineHeight(px);
  // Y grows upwards. Two lines of 20 pixels centred on 100 start at 120; with an ascent of 15
  // their baselines are 105 and 85.
  const float blockTop = box.Centre().y + lineHeight * static_cast<float>(lines.size()) * 0.5f;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    result.lineWidths.push_back(line.width);
    float x = box.min.x;
    if (alignment == Label::Alignment::Centre) {
      x = box.Centre().x - line.width * 0.5f;
    } else if (alignment == Label::Alignment::Right) {
      x = box.max.x - line.width;
    }
    // Whole pixels keep small text sharp.
    x = std::round(x);
    const float baseline =
        std::round(blockTop - font.Ascent(px) - lineHeight * static_cast<float>(n));
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      const char32_t c = line.text[i];
      const Font::Quad quad = font.GlyphQuad(c, px);
      // A glyph with an empty box gets no quad but still moves the pen.
      if (quad.box.Size().x > 0.0f) {
        // Only the drawn position is rounded; x keeps its fraction, so rounding errors do not add
        // up along the line.
        const glm::vec2 pen(std::round(x), baseline);
        result.glyphs.push_back(
            Glyph{UiRect{pen + quad.box.min, pen + quad.box.max}, quad.uvMin, quad.uvMax});
      }
      x += font.Advance(c, px);
      if (i + 1 < line.text.size()) {
        x += font.Kerning(c, line.text[i + 1], px);
      }
    }
  }
  return result;
}

} // namespace citybus
