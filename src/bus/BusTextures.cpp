/*
 * Paints the route display and the speedometer face pixel by pixel into bitmaps. The sign and the
 * dial's numbers both ask GlyphDot which dots are lit; the sign draws them as round lamps, the
 * dial as plain squares. The dial is painted from back to front, so later shapes cover earlier
 * ones. Its ticks take their direction from NeedleAngle, so a needle turned by the same function
 * with the same maximum (10 or more) points exactly at them. Nothing is kept between calls.
 */
#include "bus/BusTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string_view>

namespace citybus {
namespace {

// Rows run from top to bottom and characters from left to right, with '1' for a lit dot. Every row
// needs five characters, because GlyphDot indexes up to column 4 without looking at the string's
// length.
struct Glyph {
  char c;
  std::array<std::string_view, 7> rows;
};

// 5 x 7 patterns of the characters the route displays use.
constexpr std::array kGlyphs = {
    Glyph{'0', {"01110", "10001", "10011", "10101", "11001", "10001", "01110"}},
    Glyph{'1', {"00100", "01100", "00100", "00100", "00100", "00100", "01110"}},
    Glyph{'2', {"01110", "10001", "00001", "00010", "00100", "01000", "11111"}},
    Glyph{'3', {"11110", "00001", "00001", "01110", "00001", "00001", "11110"}},
    Glyph{'4', {"00010", "00110", "01010", "10010", "11111", "00010", "00010"}},
    Glyph{'5', {"11111", "10000", "11110", "00001", "00001", "10001", "01110"}},
    Glyph{'6', {"00110", "01000", "10000", "11110", "10001", "10001", "01110"}},
    Glyph{'7', {"11111", "00001", "00010", "00100", "01000", "01000", "01000"}},
    Glyph{'8', {"01110", "10001", "10001", "01110", "10001", "10001", "01110"}},
    Glyph{'9', {"01110", "10001", "10001", "01111", "00001", "00010", "01100"}},
    Glyph{'A', {"01110", "10001", "10001", "11111", "10001", "10001", "10001"}},
    Glyph{'B', {"11110", "10001", "10001", "11110", "10001", "10001", "11110"}},
    Glyph{'C', {"01110", "10001", "10000", "10000", "10000", "10001", "01110"}},
    Glyph{'D', {"11100", "10010", "10001", "10001", "10001", "10010", "11100"}},
    Glyph{'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
    Glyph{'H', {"10001", "10001", "10001", "11111", "10001", "10001", "10001"}},
    Glyph{'L', {"10000", "10000", "10000", "10000", "10000", "10000", "11111"}},
    Glyph{'N', {"10001", "11001", "10101", "10011", "10001", "10001", "10001"}},
    Glyph{'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
    Glyph{'P', {"11110", "10001", "10001", "11110", "10000", "10000", "10000"}},
    Glyph{'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
    Glyph{'S', {"01111", "10000", "10000", "01110", "00001", "00001", "11110"}},
    Glyph{'T', {"11111", "00100", "00100", "00100", "00100", "00100", "00100"}},
    Glyph{'U', {"10001", "10001", "10001", "10001", "10001", "10001", "01110"}},
    Glyph{'W', {"10001", "10001", "10001", "10101", "10101", "10101", "01010"}},
    Glyph{'X', {"10001", "10001", "01010", "00100", "01010", "10001", "10001"}},
};

// Degrees, split evenly about straight up, so the scale runs from -135 to 135.
constexpr float kSweep = 270.0f;

// Fills the pixels whose centres lie within the radius. The box to scan is cut to the image first,
// so a disc partly outside is clipped and one wholly outside draws nothing.
void Disc(Bitmap& image, glm::vec2 centre, float radius, glm::u8vec4 colour) {
  const int x0 = std::max(0, static_cast<int>(centre.x - radius));
  const int x1 = std::min(image.Width() - 1, static_cast<int>(centre.x + radius) + 1);
  const int y0 = std::max(0, static_cast<int>(centre.y - radius));
  const int y1 = std::min(image.Height() - 1, static_cast<int>(centre.y + radius) + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // The half pixel moves the test from the pixel's corner to its centre, which keeps small
      // discs symmetrical.
      if (glm::distance(glm::vec2(x + 0.5f, y + 0.5f), centre) <= radius) {
        image.Set(x, y, colour);
      }
    }
  }
}

// A line of dots from a to b, thick as `width`.
void Stroke(Bitmap& image, glm::vec2 a, glm::vec2 b, float width, glm::u8vec4 colour) {
  // Two discs per pixel of length overlap into a solid line: 10 pixels give 20 steps and 21 discs.
  // At least one step keeps the division below valid when both ends coincide.
  const int steps = std::max(1, static_cast<int>(glm::distance(a, b) * 2.0f));
  for (int i = 0; i <= steps; ++i) {
    Disc(image, glm::mix(a, b, static_cast<float>(i) / steps), width / 2.0f, colour);
  }
}

// Paints text in the glyph dots, each dot a square `dot` pixels wide, top-left at `at`.
void Print(Bitmap& image, const std::string& text, glm::ivec2 at, int dot, glm::u8vec4 colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (int row = 0; row < BusTextures::kGlyphHeight; ++row) {
      for (int column = 0; column < BusTextures::kGlyphWidth; ++column) {
        if (!BusTextures::GlyphDot(text[i], column, row)) {
          continue;
        }
        // Each character advances six dots, five of glyph and one of gap. With dots of 2 pixels
        // the second character starts 12 pixels further right.
        const int x = at.x + (static_cast<int>(i) * (BusTextures::kGlyphWidth + 1) + column) * dot;
        const int y = at.y + row * dot;
        // The loop conditions clip at the bottom and right edges; the test inside clips at the top
        // and left.
        for (int py = y; py < y + dot && py < image.Height(); ++py) {
          for (int px = x; px < x + dot && px < image.Width(); ++px) {
            if (px >= 0 && py >= 0) {
              image.Set(px, py, colour);
            }
          }
        }
      }
    }
  }
}

} // namespace

bool BusTextures::GlyphDot(char c, int column, int row) {
  // Must come before the lookup: a negative index cast to an unsigned type would become a huge
  // one.
  if (column < 0 || column >= kGlyphWidth || row < 0 || row >= kGlyphHeight) {
    return false;
  }
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.c == c) {
      return glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '1';
    }
  }
  // The match is exact, so a space or a lower-case letter ends here too and leaves a blank cell.
  return false;
}

Bitmap BusTextures::DestinationSign(const std::string& text) {
  // One dot of margin all round; each character is six columns including its gap.
  const int columns = static_cast<int>(text.size()) * (kGlyphWidth + 1) + 1;
  // "12" gives 13 columns by 9 rows, or 52 by 36 pixels. The gap after the last character serves
  // as the right margin, and empty text still gives a sign one dot wide.
  const int rows = kGlyphHeight + 2;
  Bitmap image(columns * kDot, rows * kDot, {0, 0, 0, 255});
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (!GlyphDot(text[i], column, row)) {
          continue;
        }
        const int x = (1 + static_cast<int>(i) * (kGlyphWidth + 1) + column) * kDot;
        const int y = (1 + row) * kDot;
        // A round lamp inside each dot's square.
        Disc(image, {x + kDot / 2.0f, y + kDot / 2.0f}, kDot * 0.45f, {255, 255, 255, 255});
      }
    }
  }
  return image;
}

// Maps the speed linearly onto the sweep and holds it at the ends. With a maximum of 120, 0 gives
// -135 degrees, 60 gives 0, and both 120 and 150 give 135.
float BusTextures::NeedleAngle(float speed, int maxSpeed) {
  // At least 1, so the division is valid and the clamp's bounds stay in order for a zero or
  // negative maximum.
  const float top = static_cast<float>(std::max(1, maxSpeed));
  return -kSweep / 2.0f + kSweep * std::clamp(speed, 0.0f, top) / top;
}

Bitmap BusTextures::SpeedoDial(int maxSpeed, int size) {
  Bitmap image(size, size, {0, 0, 0, 0});
  const glm::vec2 centre(size / 2.0f);
  const float radius = size * 0.48f;
  Disc(image, centre, radius, {200, 200, 205, 255});
  // A slightly smaller dark disc over the light one leaves a rim 6% of the radius wide.
  Disc(image, centre, radius * 0.94f, {18, 20, 24, 255});
  // The ticks are spaced by this value, so it is also what NeedleAngle gets below. A maximum that
  // is no multiple of 10 ends short of the sweep: for 95 the last tick is 90, at about 121
  // degrees.
  const int top = std::max(10, maxSpeed);
  for (int speed = 0; speed <= top; speed += 10) {
    const float a = glm::radians(NeedleAngle(static_cast<float>(speed), top));
    // Clockwise from up, with image rows running downwards.
    const glm::vec2 direction{std::sin(a), -std::cos(a)};
    const bool major = speed % 20 == 0;
    const float inner = radius * (major ? 0.74f : 0.8f);
    Stroke(image, centre + direction * inner, centre + direction * radius * 0.9f,
           major ? 4.0f : 2.0f, {235, 235, 235, 255});
    if (major) {
      const std::string number = std::to_string(speed);
      // Digits grow with the picture: 2-pixel dots at 256, never less than 1 on a small dial.
      const int dot = std::max(1, size / 128);
      // The gap after the last digit is taken off so the number centres properly: "100" with
      // 2-pixel dots is 3 * 6 * 2 - 2 = 34 pixels wide.
      const int width = static_cast<int>(number.size()) * (kGlyphWidth + 1) * dot - dot;
      const glm::vec2 at =
          centre + direction * radius * 0.56f - glm::vec2(width / 2.0f, kGlyphHeight * dot / 2.0f);
      Print(image, number, glm::ivec2(at), dot, {235, 235, 235, 255});
    }
  }
  // Painted last so that the hub lies over the face.
  Disc(image, centre, size * 0.05f, {90, 90, 95, 255});
  return image;
}

} // namespace citybus
