/*
 * Runs coroutines from one wait to the next and frees them when they finish, fail or are stopped.
 * Start runs a routine up to its first wait; from then on ResumeDue checks the recorded wait once
 * a pass and resumes what is due. A running routine may start or stop others, so entries are
 * reached by index, and finished ones stay in the list until no resume is in progress.
 */
#include "platform/core/RoutineRunner.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace citybus {
namespace {

void ReportFailure(const std::exception_ptr& failure) {
  try {
    // Rethrowing is how the type and message behind an exception_ptr are reached.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    Log::For("core")->error("a timed routine stopped on an error: {}", e.what());
  } catch (...) {
    Log::For("core")->error("a timed routine stopped on an unknown error");
  }
}

} // namespace

RoutineRunner::~RoutineRunner() {
  for (Entry& entry : entries_) {
    if (entry.handle) {
      entry.handle.destroy();
    }
  }
}

// Returns 0 when there is nothing left to track: the routine was empty, or it ended, failed or was
// stopped before its first wait took hold.
RoutineId RoutineRunner::Start(const Behaviour* owner, Routine routine,
                               std::shared_ptr<void> keepAlive) {
  Routine::Handle handle = routine.Release();
  if (!handle) {
    return 0;
  }
  // Must be set before the first resume, because BeginWait reads the time and frame from it.
  handle.promise().clock = &clock_;
  const RoutineId id = nextId_++;
  entries_.push_back(Entry{id, owner, handle, std::move(keepAlive)});
  return Resume(entries_.size() - 1) ? id : 0;
}

bool RoutineRunner::Resume(std::size_t index) {
  // The handle is copied out because a routine started during the resume can make entries_
  // reallocate.
  Routine::Handle handle = entries_[index].handle;
  handle.promise().wait = RoutineWait{};
  entries_[index].running = true;
  ++resumeDepth_;
  handle.resume();
  --resumeDepth_;
  // The routine may have started others, so the entry is looked up again.
  Entry& entry = entries_[index];
  entry.running = false;
  // An escaped exception also takes the coroutine to its final suspend point, so done() holds
  // below and it is freed like a finished one.
  if (handle.promise().failure) {
    ReportFailure(handle.promise().failure);
  }
  if (handle.done() || entry.stopped) {
    handle.destroy();
    entry.handle = {};
    // Released after the coroutine is destroyed, as its locals may still use what keepAlive holds.
    entry.keepAlive.reset();
    entry.stopped = true;
    return false;
  }
  return true;
}

void RoutineRunner::StopEntry(Entry& entry) {
  if (entry.stopped) {
    return;
  }
  // Set even for a running routine, whose Resume sees it at the next suspension and does the
  // freeing.
  entry.stopped = true;
  // A routine that is running right now (it stopped itself) is freed once it suspends.
  if (!entry.running && entry.handle) {
    entry.handle.destroy();
    entry.handle = {};
    entry.keepAlive.reset();
  }
}

void RoutineRunner::Stop(RoutineId id) {
  for (Entry& entry : entries_) {
    if (entry.id == id) {
      StopEntry(entry);
    }
  }
  DropFinished();
}

void RoutineRunner::StopAll(const Behaviour* owner) {
  for (Entry& entry : entries_) {
    if (entry.owner == owner) {
      StopEntry(entry);
    }
  }
  DropFinished();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [id](const Entry& e) { return e.id == id && !e.stopped; });
}

bool RoutineRunner::IsDue(const Entry& entry) const {
  const RoutineWait& wait = entry.handle.promise().wait;
  // A wait begun in frame 7 is first looked at in frame 8, even a wait of 0 seconds.
  if (clock_.FrameCount() <= wait.sinceFrame) {
    return false;
  }
  switch (wait.kind) {
  case RoutineWait::Kind::Seconds:
    // With an end time of 2.5, a clock at 2.499995 already counts as due.
    return clock_.Time() + Clock::kDueTolerance >= wait.untilGameTime;
  case RoutineWait::Kind::Until:
    // An empty condition counts as met, since calling an empty std::function would throw.
    return !wait.condition || wait.condition();
  case RoutineWait::Kind::NextFrame:
  case RoutineWait::Kind::None:
    return true;
  }
  return true;
}

void RoutineRunner::ResumeDue() {
  // Routines started during this pass have already run up to their first wait.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].stopped && IsDue(entries_[i])) {
      Resume(i);
    }
  }
  DropFinished();
}

void RoutineRunner::DropFinished() {
  // Erasing now would shift the indexes that an outer Resume or ResumeDue is still using; the
  // outermost caller cleans up later.
  if (resumeDepth_ > 0) {
    return;
  }
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
}

std::size_t RoutineRunner::Count() const {
  // Stopped entries can still be in the list awaiting removal, so its size would count too many.
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

} // namespace citybus
