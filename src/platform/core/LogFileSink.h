#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <spdlog/sinks/base_sink.h>

namespace citybus {

// The log file: every line is appended and flushed at once, so the file holds what happened
// up to a crash. A line the disk refuses (full, gone, read-only) is said once on stderr, and
// the file is then left alone; the log goes on to stderr.
class LogFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
  // Throws spdlog::spdlog_ex when the file cannot be opened for appending.
  explicit LogFileSink(const std::filesystem::path& path);
  ~LogFileSink() override;
  LogFileSink(const LogFileSink&) = delete;
  LogFileSink& operator=(const LogFileSink&) = delete;

  // Whether a write failed (and the file was given up).
  bool Failed() const { return file_ == nullptr; }

protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override;

private:
  void GiveUp(int error);

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

} // namespace citybus
