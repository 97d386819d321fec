#pragma once

namespace citybus {

// A test hook for crash tests: with CITYBUS_FAULT_ABORT_AFTER_COMMITS=N in the environment, the
// process is killed (SIGKILL, as a player's task killer would) right after the save's N-th
// commit, so a test can stop the game at every commit boundary and look at what was left.
// Without the variable it does nothing.
class CommitFaultHook {
public:
  static constexpr const char* kVariable = "CITYBUS_FAULT_ABORT_AFTER_COMMITS";

  // Called after every commit that reached the file.
  static void Committed();

private:
  static long Limit();
};

} // namespace citybus
