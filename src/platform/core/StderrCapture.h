#pragma once

#include <string>

namespace citybus {

// Holds back what the process writes to stderr (file descriptor 2) from construction until
// Finish, so a library's own chatter can go to the log instead of the player's terminal. When
// stderr cannot be redirected, nothing is held back and Finish returns nothing.
class StderrCapture {
public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts stderr back and returns what was written meanwhile; later calls return nothing.
  std::string Finish();

private:
  int saved_ = -1;
  int held_ = -1;
};

} // namespace citybus
