#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace citybus {

// Where the services read the time from. Tests pass a fixed clock so that due times and event
// stamps can be checked exactly.
using UnixClock = std::function<std::int64_t()>;

// Seconds since the Unix epoch, from the system clock.
inline std::int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace citybus
