// A headless run asked to stop by SIGTERM or SIGINT ends its frame, checkpoints and closes the
// save, and exits 0.
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

// Far beyond the second a stop takes; only a run that ignores the signal comes near it.
constexpr auto kGenerousTimeout = std::chrono::seconds(60);

// Runs the program as a child, with standard output discarded and standard error written to `err`.
// The parent gets the child's pid, or -1 if fork fails, and must wait for the child itself.
pid_t StartProgram(const std::vector<std::string>& args, const fs::path& err) {
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, 1);
    dup2(errFd, 2);
    std::vector<std::string> command{CITYBUS_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    // execv takes raw pointers into the strings of `command`, so that vector is complete before
    // the first pointer is taken and must not change afterwards.
    std::vector<char*> argv;
    for (std::string& part : command) {
      argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit leaves without running the exit handlers and stream
    // flushes copied from the test process.
    _exit(127);
  }
  return child;
}

// The menu writes its profile keys when it opens: by then the run is well under way.
bool WaitForMenu(const fs::path& file, pid_t child) {
  const auto end = Clock::now() + kGenerousTimeout;
  while (Clock::now() < end) {
    std::string problem;
    auto saved = PreferenceStore::OpenReadOnly(file, problem);
    // The save may not exist or hold the key yet, so a failed opening just means another try 50 ms
    // later.
    if (saved != nullptr && saved->HasKey("DOB")) {
      return true;
    }
    // The run ended before the menu opened. This call also reaps it, so the pid must not be used
    // again.
    if (waitpid(child, nullptr, WNOHANG) == child) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Polls until the child ends and gives its exit code, or 128 plus the signal number if a signal
// killed it: an unhandled SIGTERM (15) gives 143, which cannot pass for a clean 0. `took` is set
// only when the child ends in time; otherwise the child is killed and the result is empty.
std::optional<int> WaitForExit(pid_t child, Clock::duration& took) {
  const auto start = Clock::now();
  while (Clock::now() - start < kGenerousTimeout) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      took = Clock::now() - start;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // SIGKILL cannot be caught, so the blocking wait that follows reaps the child instead of
  // hanging.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return std::nullopt;
}

// Joins the rows of SQLite's integrity check, which is the single word "ok" for a sound file. A
// file that can't be opened gives an empty string, so it fails the comparison too.
std::string Integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    while (sqlite3_step(check) == SQLITE_ROW) {
      answer += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
  }
  // SQLite can hand back a handle even when opening fails, so the close stands outside the branch.
  sqlite3_close(db);
  return answer;
}

TEST(StopSignalsTest, AHeadlessRunStopsCleanlyOnTermAndOnInterrupt) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir data;
    const fs::path err = data.Path() / "stderr.txt";
    const fs::path file = data.Path() / "prefs.sqlite3";
    // No frame limit: only the signal ends this run.
    const pid_t child = StartProgram({"--headless", "--data-dir", data.Path().string()}, err);
    // Must hold before any kill: a pid of -1 would send the signal to every process the test may
    // signal.
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForMenu(file, child)) << ReadFile(err);
    kill(child, signal);
    Clock::duration took{};
    const std::optional<int> status = WaitForExit(child, took);
    ASSERT_TRUE(status.has_value()) << "still running " << kGenerousTimeout.count() << " s later";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    std::cout << strsignal(signal) << ": the run ended " << ms << " ms after the signal\n";
    // Each signal has its own key, as recording the same key twice in one test keeps only the last
    // value.
    RecordProperty(signal == SIGTERM ? "term_ms" : "int_ms", std::to_string(ms));
    EXPECT_EQ(*status, 0) << ReadFile(err);
    EXPECT_THAT(ReadFile(err), HasSubstr("stopping on signal " + std::to_string(signal)));
    // SQLite removes the write-ahead log when the last connection closes cleanly. This is checked
    // before the test opens the save again, so it sees what the program left behind.
    EXPECT_FALSE(fs::exists(fs::path(file) += "-wal")) << "the save was checkpointed and closed";
    EXPECT_EQ(Integrity(file), "ok");
    std::string problem;
    auto saved = PreferenceStore::OpenReadOnly(file, problem);
    ASSERT_NE(saved, nullptr) << problem;
    EXPECT_EQ(saved->GetInt("Coins"), 500);
    EXPECT_EQ(saved->GetString("Vehicle0"), "Unlocked");
  }
}

} // namespace
} // namespace citybus
