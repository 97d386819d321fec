#pragma once

#include "platform/render/Bitmap.h"

#include <string>

namespace citybus {

// Pictures painted on a bus: its route display and its speedometer's face.
class BusTextures {
public:
  // Pixels of one lamp of the route display, and the gap around it.
  static constexpr int kDot = 4;
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;

  // The route display as a dot-matrix glow mask: lit dots white, the rest black. Letters it has
  // no pattern for are left as a gap. One glyph column of dots is kDot pixels wide.
  static Bitmap DestinationSign(const std::string& text);
  // Whether a glyph's dot is lit (column 0..4 from the left, row 0..6 from the top); false for a
  // character it has no pattern for.
  static bool GlyphDot(char c, int column, int row);
  // A dark dial with ticks every 10 km/h (long ones with their numbers every 20) over a
  // 270-degree sweep from lower left to lower right, for a needle reading 0..maxSpeed.
  static Bitmap SpeedoDial(int maxSpeed, int size = 256);
  // The needle's angle in degrees clockwise from straight up for a speed on that dial.
  static float NeedleAngle(float speed, int maxSpeed);
};

} // namespace citybus
