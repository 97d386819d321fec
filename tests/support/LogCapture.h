#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <utility>
#include <vector>

namespace citybus::testing {

// Collects every line one subsystem's logger writes while it lives, so a test can check that a
// problem was reported, how often, and at what level.
class LogCapture {
public:
  using Entry = std::pair<spdlog::level::level_enum, std::string>;

  explicit LogCapture(const std::string& subsystem)
      : logger_(Log::For(subsystem)), sink_(std::make_shared<Sink>()) {
    previousLevel_ = logger_->level();
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(previousLevel_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& Entries() const { return sink_->entries; }
  bool Empty() const { return Entries().empty(); }

  // Lines at exactly this level that contain text.
  int Count(spdlog::level::level_enum level, const std::string& text = "") const {
    return CountIf([&](const Entry& e) { return e.first == level && Contains(e, text); });
  }
  bool Has(spdlog::level::level_enum level, const std::string& text) const {
    return Count(level, text) > 0;
  }
  // Lines at warning level or above that contain text.
  int CountReported(const std::string& text = "") const {
    return CountIf(
        [&](const Entry& e) { return e.first >= spdlog::level::warn && Contains(e, text); });
  }
  bool Reported(const std::string& text) const { return CountReported(text) > 0; }
  // The text of the lines at warning level or above.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    for (const Entry& e : Entries()) {
      if (e.first >= spdlog::level::warn) {
        lines.push_back(e.second);
      }
    }
    return lines;
  }

private:
  static bool Contains(const Entry& e, const std::string& text) {
    return e.second.find(text) != std::string::npos;
  }
  template <class Predicate> int CountIf(Predicate predicate) const {
    return static_cast<int>(std::count_if(Entries().begin(), Entries().end(), predicate));
  }

  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<Entry> entries;

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
      entries.emplace_back(message.level,
                           std::string(message.payload.data(), message.payload.size()));
    }
    void flush_() override {}
  };

  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<Sink> sink_;
  spdlog::level::level_enum previousLevel_ = spdlog::level::info;
};

} // namespace citybus::testing
