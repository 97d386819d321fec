#pragma once

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace citybus::audio_test {

// Runs body in a forked child and returns its exit code (128 + the signal if it was killed).
// OpenAL Soft reads its settings and driver list once per process, so every set-up it is tested
// under needs a process of its own. The child reports through files and its exit code only.
inline int RunInChildProcess(const std::function<int()>& body, unsigned timeoutSeconds = 60) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    return -1;
  }
  if (pid == 0) {
    ::alarm(timeoutSeconds);
    int code = 1;
    try {
      code = body();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "child process: %s\n", error.what());
    }
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace citybus::audio_test
