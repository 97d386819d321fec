#pragma once

#include "support/LogCapture.h"

namespace citybus::render_test {

// What the "render" logger writes while it lives, at every level.
class RenderLogCapture : public testing::LogCapture {
public:
  RenderLogCapture() : testing::LogCapture("render") {}
};

} // namespace citybus::render_test
