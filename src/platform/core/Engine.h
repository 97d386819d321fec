#pragma once

#include "platform/core/Clock.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/FrameHooks.h"
#include "platform/core/PlatformServices.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/SceneManager.h"

#include <cstdint>

namespace citybus {

// The game's runtime: clock, scenes, delayed calls, routines, randomness and the platform
// services, and the one function that runs a frame.
class Engine {
public:
  explicit Engine(std::uint64_t seed = 1);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Unloads every scene, so every behaviour gets its OnDisable and OnDestroy.
  ~Engine();

  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  SceneManager& Scenes() { return scenes_; }
  const SceneManager& Scenes() const { return scenes_; }
  DelayedCalls& Calls() { return calls_; }
  RoutineRunner& Routines() { return routines_; }
  Random& GetRandom() { return random_; }
  PlatformServices& Services() { return services_; }

  void SetFrameInput(FrameInput* input) { input_ = input; }
  void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
  void SetPresenter(FramePresenter* presenter) { presenter_ = presenter; }

  // Runs one whole frame that took frameSeconds of real time.
  void RunFrame(double frameSeconds);

  // The app goes to the background (true) or comes back (false); every awake behaviour hears it
  // once per change.
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return applicationPaused_; }

private:
  void StartNewBehaviours();
  void RunFixedSteps();
  template <class Hook> void ForEachRunning(Hook hook);

  Clock clock_;
  Random random_;
  PlatformServices services_;
  DelayedCalls calls_;
  RoutineRunner routines_;
  SceneManager scenes_;
  FrameInput* input_ = nullptr;
  PhysicsStepper* physics_ = nullptr;
  FramePresenter* presenter_ = nullptr;
  bool applicationPaused_ = false;
};

} // namespace citybus
