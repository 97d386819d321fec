#pragma once

#include <chrono>
#include <optional>

namespace citybus {

class Engine;
class UiSystem;

// Watches for the first frame in which the menu takes a tap: the menu scene is up, no panel is
// moving in behind the touch blocker, and a finger on the main menu's Play button would press a
// control (Play itself, or the first-run hints' overlay that a tap dismisses). Reports it once,
// with the time since the program started.
class InteractiveProbe {
public:
  using Clock = std::chrono::steady_clock;

  explicit InteractiveProbe(Clock::time_point programStart) : start_(programStart) {}

  // After every frame; logs and returns the milliseconds the first time the menu takes a tap.
  std::optional<double> AfterFrame(Engine& engine, const UiSystem& ui);
  bool Reported() const { return reported_; }

private:
  static bool MenuTakesATap(Engine& engine, const UiSystem& ui);

  Clock::time_point start_;
  bool reported_ = false;
};

} // namespace citybus
