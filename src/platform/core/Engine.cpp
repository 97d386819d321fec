/*
 * Drives a frame as a fixed sequence over the behaviours, the delayed calls, the routines and the
 * optional hooks. The clock moves first because the later steps read its time, and new behaviours
 * start before the first hook that requires HasStarted. Pause changes arrive outside this
 * sequence.
 */
#include "platform/core/Engine.h"

#include "platform/core/Behaviour.h"

namespace citybus {

Engine::Engine(std::uint64_t seed) : random_(seed), routines_(clock_), scenes_(*this) {}

Engine::~Engine() {
  // Done in the body, while the clock, calls and routines still exist for handlers that use them.
  scenes_.UnloadAll();
}

template <class Hook> void Engine::ForEachRunning(Hook hook) {
  for (Behaviour* behaviour : scenes_.Behaviours()) {
    // Tested just before each hook, so a behaviour switched off by an earlier one in the same pass
    // is skipped.
    if (behaviour->HasStarted() && behaviour->IsActiveAndEnabled()) {
      hook(*behaviour);
    }
  }
}

void Engine::RunFrame(double frameSeconds) {
  clock_.BeginFrame(frameSeconds);
  // 1. Input.
  if (input_ != nullptr) {
    input_->SampleInput();
  }
  // 2. A pending scene change.
  scenes_.CarryOutPendingLoad();
  // 3. Start.
  StartNewBehaviours();
  // 4. Fixed steps with physics and its reports.
  RunFixedSteps();
  // 5. Update.
  ForEachRunning([](Behaviour& b) { b.Update(); });
  // 6. Delayed calls and timed routines that are due.
  calls_.RunDue(clock_.Time() + Clock::kDueTolerance);
  routines_.ResumeDue();
  // 7. LateUpdate.
  ForEachRunning([](Behaviour& b) { b.LateUpdate(); });
  // 8. Dead objects leave their parents; then the frame is drawn.
  scenes_.DetachDead();
  if (presenter_ != nullptr) {
    presenter_->Present();
  }
}

void Engine::StartNewBehaviours() {
  for (Behaviour* behaviour : scenes_.Behaviours()) {
    behaviour->RunStart();
  }
}

void Engine::RunFixedSteps() {
  const int steps = clock_.TakeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    // The flag covers the physics reports as well, so their handlers also read the fixed step from
    // DeltaTime().
    clock_.EnterFixedStep();
    ForEachRunning([](Behaviour& b) { b.FixedUpdate(); });
    if (physics_ != nullptr) {
      physics_->Step(clock_.FixedDeltaTime());
      physics_->DispatchReports();
    }
    clock_.LeaveFixedStep();
  }
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == applicationPaused_) {
    return;
  }
  applicationPaused_ = paused;
  for (Behaviour* behaviour : scenes_.Behaviours()) {
    // Being enabled is not required here, unlike in ForEachRunning: an awake behaviour on an
    // active object hears of the pause even when it is disabled itself.
    if (behaviour->HasAwoken() && !behaviour->IsDead() && behaviour->Object().ActiveInHierarchy()) {
      behaviour->OnApplicationPause(paused);
    }
  }
}

} // namespace citybus
