#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <vector>

namespace citybus::physics_test {

// Collects the "physics" logger's warnings and errors while it lives.
class PhysicsLog {
public:
  PhysicsLog() : logger_(Log::For("physics")), sink_(std::make_shared<Sink>()) {
    logger_->sinks().push_back(sink_);
  }
  ~PhysicsLog() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  PhysicsLog(const PhysicsLog&) = delete;
  PhysicsLog& operator=(const PhysicsLog&) = delete;

  // Lines at warning level or above that contain text.
  int Count(const std::string& text) const {
    return static_cast<int>(
        std::count_if(sink_->lines.begin(), sink_->lines.end(), [&](const std::string& line) {
          return line.find(text) != std::string::npos;
        }));
  }

private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
      if (message.level >= spdlog::level::warn) {
        lines.emplace_back(message.payload.data(), message.payload.size());
      }
    }
    void flush_() override {}
  };

  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<Sink> sink_;
};

} // namespace citybus::physics_test
