#pragma once

#include <cstdint>

namespace citybus {

// Game time. Every frame starts with BeginFrame; what the game reads is the clamped, scaled time,
// never the wall clock, so a run is repeatable from its inputs.
class Clock {
public:
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;
  static constexpr double kDefaultFixedStep = 0.02;
  static constexpr int kMaxFixedStepsPerFrame = 5;
  // Delays are given as floats (0.4f is a little over 0.4); a call or wait within this much of
  // its time counts as due, so it does not slip to the next frame.
  static constexpr double kDueTolerance = 1e-5;

  // Starts a frame that took rawSeconds of real time. It is clamped to [0, 1/3 s] (a NaN counts
  // as 0) so a negative, non-finite or huge frame time never reaches the game.
  void BeginFrame(double rawSeconds);

  // How many fixed steps this frame owes, at most five; time beyond that is dropped so a slow
  // frame never snowballs into slower ones.
  int TakeFixedSteps();

  // Inside a fixed step DeltaTime() reads the fixed step, as every physics-step handler expects.
  void EnterFixedStep() { inFixedStep_ = true; }
  void LeaveFixedStep() { inFixedStep_ = false; }

  float DeltaTime() const;
  float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  float FixedDeltaTime() const { return static_cast<float>(fixedStep_); }
  void SetFixedDeltaTime(double seconds);

  // Game time since start: frame time times the time scale, summed.
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }

  float TimeScale() const { return timeScale_; }
  // Negative or non-finite scales are taken as 0 (the game only ever uses 0 and 1).
  void SetTimeScale(float scale);

  // Frames begun so far; the first frame is frame 1.
  std::uint64_t FrameCount() const { return frameCount_; }

private:
  double unscaledDelta_ = 0.0;
  double delta_ = 0.0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedStep_ = kDefaultFixedStep;
  double fixedAccumulator_ = 0.0;
  float timeScale_ = 1.0f;
  bool inFixedStep_ = false;
  std::uint64_t frameCount_ = 0;
};

} // namespace citybus
