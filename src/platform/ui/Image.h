#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace citybus {

// A rectangle of plain colour, or a sprite of the interface's atlas tinted by the colour.
// Sprites with a border (the rounded panels) keep their corners at any size. fillAmount shows
// part of it: from the left (Horizontal), from the bottom (Vertical) or clockwise from the top
// (Radial), as gauges and timers do.
class Image : public Graphic {
public:
  enum class FillMethod { Horizontal, Vertical, Radial };

  std::string sprite;      // a name from SpriteAtlas; empty for plain colour
  float fillAmount = 1.0f; // 0 to 1
  FillMethod fillMethod = FillMethod::Horizontal;
};

} // namespace citybus
