#pragma once

#include "support/LogCapture.h"

namespace citybus::services_test {

// What the "services" logger writes while it lives.
class LogCapture : public testing::LogCapture {
public:
  LogCapture() : testing::LogCapture("services") {}
};

} // namespace citybus::services_test
