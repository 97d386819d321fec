#pragma once

#include "support/LogCapture.h"

namespace citybus::physics_test {

// The "physics" logger's warnings and errors while it lives.
class PhysicsLog : public testing::LogCapture {
public:
  PhysicsLog() : testing::LogCapture("physics") {}
  // Lines at warning level or above that contain text.
  int Count(const std::string& text) const { return CountReported(text); }
};

} // namespace citybus::physics_test
