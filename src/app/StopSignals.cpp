#include "app/StopSignals.h"

#include <csignal>
#include <cstring>

namespace citybus {
namespace {

volatile std::sig_atomic_t received = 0;

void OnStopSignal(int signal) {
  received = signal;
}

} // namespace

void StopSignals::Install() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The first signal asks; the handler then goes back to the default, so a second one ends the
  // program even if a frame never finishes.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool StopSignals::Requested() {
  return received != 0;
}

int StopSignals::Received() {
  return received;
}

} // namespace citybus
