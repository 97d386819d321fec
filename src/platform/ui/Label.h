#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace citybus {

// A text label of the interface.
class Label : public Graphic {
public:
  enum class Alignment { Left, Centre, Right };

  Label() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f; // pixels at the 1920 x 1080 reference canvas
  Alignment alignment = Alignment::Centre;
  bool wrap = false;
};

} // namespace citybus
