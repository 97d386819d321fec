#pragma once

namespace citybus {

// SIGTERM and SIGINT ask the program to stop: the frame under way ends, the save is
// checkpointed and closed, and the program exits 0. A second signal stops it at once.
class StopSignals {
public:
  // Installed before SDL starts, so that SDL leaves these signals to us in windowed runs too.
  static void Install();
  static bool Requested();
  // The signal that asked, or 0.
  static int Received();
};

} // namespace citybus
