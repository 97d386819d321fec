/*
 * Manages ownership of a suspended coroutine, destroying it if it was not released, and records
 * what a started one waits for.
 */
#include "platform/core/Routine.h"

#include "platform/core/Clock.h"

#include <cassert>

namespace citybus {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) {
      handle_.destroy();
    }
    // Emptying the source keeps the coroutine from being destroyed twice.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) {
    handle_.destroy();
  }
}

namespace routine_detail {

void BeginWait(Routine::promise_type& promise, RoutineWait::Kind kind, double seconds,
               std::function<bool()> condition) {
  assert(promise.clock != nullptr && "a routine waits only once started on a behaviour");
  promise.wait.kind = kind;
  // The wait becomes an absolute time: 0.5 s begun at 2.0 ends at 2.5.
  promise.wait.untilGameTime = promise.clock->Time() + seconds;
  promise.wait.condition = std::move(condition);
  promise.wait.sinceFrame = promise.clock->FrameCount();
}

} // namespace routine_detail
} // namespace citybus
