#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <utility>
#include <vector>

namespace citybus::audio_test {

// Collects every line the "audio" logger writes, at every level, while it lives.
class AudioLogCapture {
public:
  using Entry = std::pair<spdlog::level::level_enum, std::string>;

  AudioLogCapture() : logger_(Log::For("audio")), sink_(std::make_shared<Sink>()) {
    previousLevel_ = logger_->level();
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  ~AudioLogCapture() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(previousLevel_);
  }
  AudioLogCapture(const AudioLogCapture&) = delete;
  AudioLogCapture& operator=(const AudioLogCapture&) = delete;

  const std::vector<Entry>& Entries() const { return sink_->entries; }
  int Count(spdlog::level::level_enum level) const {
    return static_cast<int>(std::count_if(Entries().begin(), Entries().end(),
                                          [&](const Entry& e) { return e.first == level; }));
  }
  bool Has(spdlog::level::level_enum level, const std::string& text) const {
    return std::any_of(Entries().begin(), Entries().end(), [&](const Entry& e) {
      return e.first == level && e.second.find(text) != std::string::npos;
    });
  }

private:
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

} // namespace citybus::audio_test
