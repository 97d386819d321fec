#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <vector>

namespace citybus::anim_test {

// Collects what the "anim" logger writes at warning level or above while it lives.
class AnimLog {
public:
  AnimLog() : logger_(Log::For("anim")), sink_(std::make_shared<Sink>()) {
    logger_->sinks().push_back(sink_);
  }
  ~AnimLog() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  AnimLog(const AnimLog&) = delete;
  AnimLog& operator=(const AnimLog&) = delete;

  const std::vector<std::string>& Warnings() const { return sink_->warnings; }
  int CountContaining(const std::string& text) const {
    return static_cast<int>(
        std::count_if(Warnings().begin(), Warnings().end(), [&](const std::string& line) {
          return line.find(text) != std::string::npos;
        }));
  }

private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> warnings;

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
      if (message.level >= spdlog::level::warn) {
        warnings.emplace_back(message.payload.data(), message.payload.size());
      }
    }
    void flush_() override {}
  };

  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<Sink> sink_;
};

// An engine with one live, empty scene; tests add their objects to it between frames.
class AnimTest : public ::testing::Test {
protected:
  static constexpr double kFrame = 0.1;

  void SetUp() override {
    engine.Scenes().Register(0, "Fixture", [](Scene&) {});
    engine.Scenes().LoadScene(0);
    engine.RunFrame(0.0);
  }

  Scene& ActiveScene() { return *engine.Scenes().ActiveScene(); }
  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
    return ActiveScene().CreateObject(name, parent);
  }
  void Run(int frames, double seconds = kFrame) {
    for (int i = 0; i < frames; ++i) {
      engine.RunFrame(seconds);
    }
  }

  // Declared before the engine so that callbacks writing here during unload still find it.
  std::vector<std::string> calls;
  AnimLog animLog;
  Engine engine;
};

} // namespace citybus::anim_test
