#pragma once

#include "platform/ui/Graphic.h"

namespace citybus {

// An invisible area that catches touches so nothing under it gets them (behind a dialog, say).
class TouchBlocker : public Graphic {
public:
  TouchBlocker() { colour = glm::vec4(0.0f); }
};

} // namespace citybus
