/*
 * Checks the strokes that spell a speed limit on a round sign by reading them back as a picture
 * instead of comparing coordinates. ReadBack groups the strokes into digit cells, samples seven
 * points in a cell through Covers and looks the lit pattern up in SignDigits::Segments, so the
 * drawing and the segment table have to agree. The tests also hold the strokes inside the rim, set
 * a least size for legibility and pin which inputs are refused.
 */
#include "world/SignDigits.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace citybus {
namespace {

using Stroke = SignDigits::Stroke;

bool Covers(const Stroke& s, glm::vec2 p) {
  return std::abs(p.x - s.centre.x) <= s.size.x / 2.0f &&
         std::abs(p.y - s.centre.y) <= s.size.y / 2.0f;
}

// Reads the number back off the strokes the way a driver does: a digit's cell is lit where any
// stroke covers its seven sample points (the middle of each segment).
std::string ReadBack(const std::vector<Stroke>& strokes) {
  float low = 1e9f;
  float high = -1e9f;
  float top = -1e9f;
  for (const Stroke& s : strokes) {
    low = std::min(low, s.centre.x - s.size.x / 2.0f);
    high = std::max(high, s.centre.x + s.size.x / 2.0f);
    top = std::max(top, s.centre.y + s.size.y / 2.0f);
  }
  // Cells are found from the gaps between strokes along x.
  std::vector<std::pair<float, float>> cells;
  std::vector<std::pair<float, float>> spans;
  for (const Stroke& s : strokes) {
    spans.emplace_back(s.centre.x - s.size.x / 2.0f, s.centre.x + s.size.x / 2.0f);
  }
  // Sorting by left edge lets one pass compare a span with the last cell alone. Strokes that touch
  // or overlap in x, within 1e-4, merge into one cell, so two digits need a wider gap than that to
  // be told apart.
  std::sort(spans.begin(), spans.end());
  for (const auto& span : spans) {
    if (!cells.empty() && span.first <= cells.back().second + 1e-4f) {
      cells.back().second = std::max(cells.back().second, span.second);
    } else {
      cells.push_back(span);
    }
  }
  std::string text;
  for (const auto& [x0, x1] : cells) {
    const float w = x1 - x0;
    const float mid = (x0 + x1) / 2.0f;
    const float h = 2.0f * top;
    // A lone "1" fills only its right-hand strokes' width, so its cell is narrow.
    if (w < h * 0.3f) {
      text += '1';
      continue;
    }
    // The order fixes the bits: the top is bit 0, then clockwise to the upper left at bit 5, with
    // the middle at bit 6. It must match the order Segments uses; a cell with all seven points
    // covered gives 127.
    const glm::vec2 points[7] = {
        {mid, top * 0.95f},  {x1 - w * 0.1f, top * 0.5f},  {x1 - w * 0.1f, -top * 0.5f},
        {mid, -top * 0.95f}, {x0 + w * 0.1f, -top * 0.5f}, {x0 + w * 0.1f, top * 0.5f},
        {mid, 0.0f}};
    unsigned lit = 0;
    for (unsigned s = 0; s < 7; ++s) {
      const bool on = std::any_of(strokes.begin(), strokes.end(),
                                  [&](const Stroke& k) { return Covers(k, points[s]); });
      lit |= on ? (1u << s) : 0u;
    }
    char found = '?';
    for (int d = 0; d <= 9; ++d) {
      if (SignDigits::Segments(d) == lit) {
        found = static_cast<char>('0' + d);
      }
    }
    text += found;
  }
  return text;
}

TEST(SignDigitsTest, EachLimitReadsBackAndStaysInsideTheFace) {
  const float radius = 0.36f;
  for (int limit : {20, 30, 50, 64, 78, 100, 5, 999}) {
    const std::vector<Stroke> strokes = SignDigits::Strokes(limit, radius);
    EXPECT_EQ(ReadBack(strokes), std::to_string(limit));
    for (const Stroke& s : strokes) {
      for (glm::vec2 corner : {s.centre + s.size / 2.0f, s.centre - s.size / 2.0f,
                               s.centre + glm::vec2(s.size.x, -s.size.y) / 2.0f,
                               s.centre + glm::vec2(-s.size.x, s.size.y) / 2.0f}) {
        EXPECT_LT(glm::length(corner), radius) << limit << " reaches over the rim";
      }
    }
  }
}

TEST(SignDigitsTest, TwoDigitLimitsAreTallAndBoldEnoughToReadFromTwentyMetres) {
  // 1280 x 720 at a 60 degree field of view: pixels a metre covers 20 m away.
  const float pixelsPerMetre = 720.0f / (2.0f * 20.0f * std::tan(glm::radians(30.0f)));
  const std::vector<Stroke> strokes = SignDigits::Strokes(30, 0.36f);
  float top = -1.0f;
  float thinnest = 1.0f;
  for (const Stroke& s : strokes) {
    top = std::max(top, s.centre.y + s.size.y / 2.0f);
    thinnest = std::min(thinnest, std::min(s.size.x, s.size.y));
  }
  // The scale comes to about 31.2 pixels a metre, so 10 pixels ask for digits about 0.32 m tall on
  // a face 0.72 m across, and 1.5 pixels for strokes about 0.05 m thick.
  EXPECT_GE(2.0f * top * pixelsPerMetre, 10.0f) << "digit height in pixels";
  EXPECT_GE(thinnest * pixelsPerMetre, 1.5f) << "stroke weight in pixels";
}

TEST(SignDigitsTest, NumbersASignCannotShowAreRefused) {
  // 999 is drawn in the first test, so the upper limit falls exactly between 999 and 1000.
  EXPECT_THROW(SignDigits::Strokes(-1, 0.36f), std::invalid_argument);
  EXPECT_THROW(SignDigits::Strokes(1000, 0.36f), std::invalid_argument);
  EXPECT_THROW(SignDigits::Strokes(50, 0.0f), std::invalid_argument);
  EXPECT_THROW(SignDigits::Segments(10), std::invalid_argument);
}

} // namespace
} // namespace citybus
