#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <utility>
#include <vector>

namespace citybus::render_test {

// Collects what the "render" logger writes while it lives, at every level.
class RenderLogCapture {
public:
  RenderLogCapture() : logger_(Log::For("render")), sink_(std::make_shared<Sink>()) {
    previousLevel_ = logger_->level();
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  ~RenderLogCapture() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(previousLevel_);
  }
  RenderLogCapture(const RenderLogCapture&) = delete;
  RenderLogCapture& operator=(const RenderLogCapture&) = delete;

  // Lines at exactly this level that contain text.
  int Count(spdlog::level::level_enum level, const std::string& text = "") const {
    return static_cast<int>(
        std::count_if(sink_->entries.begin(), sink_->entries.end(), [&](const auto& entry) {
          return entry.first == level && entry.second.find(text) != std::string::npos;
        }));
  }

private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::pair<spdlog::level::level_enum, std::string>> entries;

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

} // namespace citybus::render_test
