#pragma once

#include "platform/core/Routine.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace citybus {

class Behaviour;
class Clock;

// Runs the timed routines of every behaviour, once a frame after the updates.
class RoutineRunner {
public:
  explicit RoutineRunner(const Clock& clock) : clock_(clock) {}
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the routine at once up to its first wait; returns 0 when it finished right away.
  // keepAlive is held until the routine ends (the lambda a coroutine was made from).
  RoutineId Start(const Behaviour* owner, Routine routine, std::shared_ptr<void> keepAlive = {});
  void Stop(RoutineId id);
  void StopAll(const Behaviour* owner);
  bool IsRunning(RoutineId id) const;

  // Resumes every routine whose wait is over.
  void ResumeDue();

  std::size_t Count() const;

private:
  struct Entry {
    RoutineId id;
    const Behaviour* owner;
    Routine::Handle handle;
    std::shared_ptr<void> keepAlive;
    bool stopped = false;
    bool running = false;
  };

  bool IsDue(const Entry& entry) const;
  // Resumes the routine at index; returns false when it has ended.
  bool Resume(std::size_t index);
  void StopEntry(Entry& entry);
  void DropFinished();

  const Clock& clock_;
  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  int resumeDepth_ = 0;
};

} // namespace citybus
