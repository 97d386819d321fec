/*
 * Appends formatted log lines to a file until a write or flush fails. GiveUp then closes the file
 * and sets file_ to null, the state that the later writes, flushes and the destructor check.
 */
#include "platform/core/LogFileSink.h"

#include <cerrno>
#include <cstring>
#include <spdlog/common.h>

namespace citybus {

LogFileSink::LogFileSink(const std::filesystem::path& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "ab");
  if (file_ == nullptr) {
    throw spdlog::spdlog_ex("cannot open " + path.string(), errno);
  }
}

LogFileSink::~LogFileSink() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& message) {
  if (file_ == nullptr) {
    return;
  }
  spdlog::memory_buf_t line;
  formatter_->format(message, line);
  // Cleared so that a short write that sets no errno is reported as "write failed" and not with an
  // older error.
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    GiveUp(errno);
  }
}

void LogFileSink::flush_() {
  if (file_ != nullptr && std::fflush(file_) != 0) {
    GiveUp(errno);
  }
}

void LogFileSink::GiveUp(int error) {
  // Written straight to stderr, since logging from inside a sink could come back to this sink
  // while its mutex is held.
  std::fprintf(stderr, "citybus: cannot write the log file %s (%s); logging to stderr only\n",
               path_.c_str(), error != 0 ? std::strerror(error) : "write failed");
  std::fclose(file_);
  file_ = nullptr;
}

} // namespace citybus
