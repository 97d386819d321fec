#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <string>
#include <vector>

namespace citybus::anim_test {

// What the "anim" logger writes at warning level or above while it lives.
class AnimLog : public testing::LogCapture {
public:
  AnimLog() : testing::LogCapture("anim") {}
  int CountContaining(const std::string& text) const { return CountReported(text); }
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
