#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace citybus {

// A text label of the interface, drawn in DejaVu Sans. Lines (broken at '\n' and, with wrap, at
// spaces to fit the width of its rectangle) are aligned left, centred or right in the rectangle,
// and the block of lines is centred vertically in it.
class Label : public Graphic {
public:
  enum class Alignment { Left, Centre, Right };

  Label() { raycastTarget = false; }

  std::string text;       // UTF-8
  float fontSize = 36.0f; // pixels at the 1920 x 1080 reference canvas
  Alignment alignment = Alignment::Centre;
  bool wrap = false;
};

} // namespace citybus
