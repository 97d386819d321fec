#pragma once

#include <string>

namespace citybus {

// Which build of the game this is, for the log's first line: the play build is optimised and
// has no sanitizers; the development build checks memory and undefined behaviour as it runs.
class BuildInfo {
public:
  static bool Sanitized() { return CITYBUS_SANITIZED != 0; }
  // "Release build, optimised, no sanitizers" or "Debug build, with the address and
  // undefined-behaviour sanitizers" (worded so a sanitizer's own report is never mistaken).
  static std::string Describe();
};

} // namespace citybus
