#include "world/SignDigits.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace citybus {

namespace {

// A digit's box as a share of the face's radius, and its stroke's weight as a share of the box's
// width: bold enough to read from a bus's length or two away.
constexpr float kHeightOfRadius = 1.0f;
constexpr float kWidthOfHeight = 0.56f;
constexpr float kStrokeOfWidth = 0.26f;
constexpr float kGapOfWidth = 0.3f;

// One digit's lit segments, its box centred on `centre`, `width` x `height`.
void AddDigit(std::vector<SignDigits::Stroke>& into, unsigned lit, glm::vec2 centre, float width,
              float height) {
  const float t = width * kStrokeOfWidth;
  const float hw = width / 2.0f;
  const float hh = height / 2.0f;
  // The verticals run between the bars' middles, so the corners close.
  const float vertical = hh;
  const std::array<SignDigits::Stroke, 7> segments{{
      {{0.0f, hh - t / 2.0f}, {width, t}},           // top
      {{hw - t / 2.0f, hh / 2.0f}, {t, vertical}},   // upper right
      {{hw - t / 2.0f, -hh / 2.0f}, {t, vertical}},  // lower right
      {{0.0f, -hh + t / 2.0f}, {width, t}},          // bottom
      {{-hw + t / 2.0f, -hh / 2.0f}, {t, vertical}}, // lower left
      {{-hw + t / 2.0f, hh / 2.0f}, {t, vertical}},  // upper left
      {{0.0f, 0.0f}, {width, t}},                    // middle
  }};
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if ((lit >> s) & 1u) {
      into.push_back({centre + segments[s].centre, segments[s].size});
    }
  }
}

} // namespace

unsigned SignDigits::Segments(int digit) {
  static constexpr std::array<unsigned, 10> kLit{
      0b0111111, // 0
      0b0000110, // 1
      0b1011011, // 2
      0b1001111, // 3
      0b1100110, // 4
      0b1101101, // 5
      0b1111101, // 6
      0b0000111, // 7
      0b1111111, // 8
      0b1101111, // 9
  };
  if (digit < 0 || digit > 9) {
    throw std::invalid_argument("a digit is 0 to 9, not " + std::to_string(digit));
  }
  return kLit[static_cast<std::size_t>(digit)];
}

std::vector<SignDigits::Stroke> SignDigits::Strokes(int number, float radius) {
  if (number < 0 || number > 999) {
    throw std::invalid_argument("a sign shows 0 to 999, not " + std::to_string(number));
  }
  if (!(radius > 0.0f)) {
    throw std::invalid_argument("a sign's face needs a positive radius");
  }
  const std::string text = std::to_string(number);
  const auto count = static_cast<float>(text.size());
  // As tall as fits, then narrower digits shrink the row until its corners clear the rim.
  float height = radius * kHeightOfRadius;
  float width = height * kWidthOfHeight;
  auto rowWidth = [&] { return width * count + width * kGapOfWidth * (count - 1.0f); };
  while (std::hypot(rowWidth() / 2.0f, height / 2.0f) > radius * 0.92f) {
    height *= 0.95f;
    width *= 0.95f;
  }
  std::vector<Stroke> strokes;
  float x = -rowWidth() / 2.0f + width / 2.0f;
  for (char c : text) {
    AddDigit(strokes, Segments(c - '0'), {x, 0.0f}, width, height);
    x += width * (1.0f + kGapOfWidth);
  }
  return strokes;
}

} // namespace citybus
