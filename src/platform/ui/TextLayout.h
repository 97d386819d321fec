#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

#include <string>
#include <string_view>
#include <vector>

namespace citybus {

// Sets a label's text into its rectangle: breaks it into lines ('\n' always; with wrap also at
// spaces, or inside a word too long for a line), aligns each line and centres the block of lines
// vertically. Only layout: the quads it returns are drawn elsewhere.
class TextLayout {
public:
  struct Glyph {
    UiRect box; // pixels
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
  };
  struct Result {
    std::vector<Glyph> glyphs;
    std::vector<float> lineWidths;
  };

  static Result Lay(const Font& font, std::string_view utf8, float px, const UiRect& box,
                    Label::Alignment alignment, bool wrap);

  // UTF-8 to code points; malformed bytes become U+FFFD.
  static std::u32string Decode(std::string_view utf8);

private:
  struct Line {
    std::u32string text;
    float width = 0.0f;
  };
  static std::vector<Line> BreakLines(const Font& font, const std::u32string& text, float px,
                                      float maxWidth);
  static void BreakParagraph(const Font& font, const std::u32string& paragraph, float px,
                             float maxWidth, std::vector<Line>& lines);
  static float Width(const Font& font, std::u32string_view text, float px);
};

} // namespace citybus
