/*
 * Counts commits and raises SIGKILL once they reach a limit read from the environment a single
 * time.
 */
#include "platform/prefs/CommitFaultHook.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace citybus {

long CommitFaultHook::Limit() {
  static const long limit = [] {
    const char* text = std::getenv(kVariable);
    if (text == nullptr || *text == '\0') {
      return 0L;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Trailing text, overflow, zero and negatives switch the hook off: "3x" gives 0.
    return errno == 0 && *end == '\0' && value > 0 ? value : 0L;
  }();
  return limit;
}

void CommitFaultHook::Committed() {
  static long commits = 0;
  if (Limit() > 0 && ++commits >= Limit()) {
    std::raise(SIGKILL);
  }
}

} // namespace citybus
