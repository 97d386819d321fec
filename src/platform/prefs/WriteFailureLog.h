#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace citybus {

// Reports writes that fail without flooding the log while the disk stays full: the first failure
// of a run, then every 100th with the count, and once when writes succeed again.
class WriteFailureLog {
public:
  static constexpr long kEvery = 100;

  explicit WriteFailureLog(std::filesystem::path file) : file_(std::move(file)) {}

  void Failed(const std::string& key, const std::string& message);
  void Succeeded();

  // True from a failed write until the next one that succeeds.
  bool Failing() const { return failures_ > 0; }

private:
  std::filesystem::path file_;
  long failures_ = 0;
};

} // namespace citybus
