/*
 * Schedules calls by keeping them in a map by id, with an index of ids per owner and a heap
 * ordered by due time. Cancelling touches the map and the index but not the heap, so a heap entry
 * counts only if the map still holds its id with the same due time. RunDue first takes the whole
 * due batch off the heap, then runs it entry by entry, checking each again because an earlier call
 * may have cancelled it.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

namespace citybus {

DelayedCalls::CallId DelayedCalls::Add(const Behaviour* owner, std::string name, double dueTime,
                                       double periodSeconds, std::function<void()> call) {
  // Ids only grow and are not reused, so a leftover heap entry cannot match a later call, and
  // equal due times run in order of creation.
  const CallId id = nextId_++;
  calls_.emplace(id, Call{owner, std::move(name), dueTime, periodSeconds, std::move(call)});
  byOwner_[owner].push_back(id);
  Push(dueTime, id);
  return id;
}

// The standard heap keeps its greatest entry in front, so Later reverses the comparison: with dues
// 3.0, 1.0 and 2.0 the front is 1.0.
void DelayedCalls::Push(double due, CallId id) {
  heap_.push_back(HeapEntry{due, id});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCalls::Remove(CallId id) {
  auto found = calls_.find(id);
  if (found == calls_.end()) {
    return;
  }
  auto owned = byOwner_.find(found->second.owner);
  if (owned != byOwner_.end()) {
    std::erase(owned->second, id);
    // An owner without calls must leave the index, since IsPending(owner) only asks whether the
    // key exists.
    if (owned->second.empty()) {
      byOwner_.erase(owned);
    }
  }
  // Its heap entries go stale and are skipped when they come up.
  calls_.erase(found);
}

void DelayedCalls::Cancel(const Behaviour* owner, std::string_view name) {
  auto owned = byOwner_.find(owner);
  if (owned == byOwner_.end()) {
    return;
  }
  // Remove edits the owner's id list and may erase it, so the matches are collected before the
  // first removal.
  std::vector<CallId> matching;
  for (CallId id : owned->second) {
    if (calls_.at(id).name == name) {
      matching.push_back(id);
    }
  }
  for (CallId id : matching) {
    Remove(id);
  }
}

void DelayedCalls::CancelAll(const Behaviour* owner) {
  auto owned = byOwner_.find(owner);
  if (owned == byOwner_.end()) {
    return;
  }
  // A copy is needed for the same reason: the last Remove destroys the list itself.
  const std::vector<CallId> ids = owned->second;
  for (CallId id : ids) {
    Remove(id);
  }
}

bool DelayedCalls::IsPending(const Behaviour* owner, std::string_view name) const {
  auto owned = byOwner_.find(owner);
  if (owned == byOwner_.end()) {
    return false;
  }
  return std::any_of(owned->second.begin(), owned->second.end(),
                     [&](CallId id) { return calls_.at(id).name == name; });
}

bool DelayedCalls::IsPending(const Behaviour* owner) const {
  return byOwner_.contains(owner);
}

std::vector<DelayedCalls::HeapEntry> DelayedCalls::TakeDue(double now, CallId firstNewId) {
  std::vector<HeapEntry> due;
  std::vector<HeapEntry> madeNow;
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const HeapEntry entry = heap_.back();
    heap_.pop_back();
    auto found = calls_.find(entry.id);
    if (found == calls_.end() || found->second.due != entry.due) {
      continue; // cancelled, or a stale entry of a repeating call
    }
    if (entry.id >= firstNewId) {
      madeNow.push_back(entry);
      continue;
    }
    due.push_back(entry);
  }
  for (const HeapEntry& entry : madeNow) {
    Push(entry.due, entry.id);
  }
  return due;
}

void DelayedCalls::RunOne(const HeapEntry& entry) {
  auto found = calls_.find(entry.id);
  if (found == calls_.end() || found->second.due != entry.due) {
    return; // cancelled by a call that ran before it in this frame
  }
  Call& call = found->second;
  if (call.period < 0.0) {
    // A one-time call is moved out and removed before it runs, so inside it the call is no longer
    // pending and may be scheduled again under the same name.
    std::function<void()> fn = std::move(call.fn);
    Remove(entry.id);
    fn();
    return;
  }
  // The next time counts from the old due time, not from now, so lateness does not add up: due at
  // 1.0 with period 0.5 and run at 1.2, it is next due at 1.5. A period of 0 leaves it due again
  // next frame.
  call.due += std::max(call.period, 0.0);
  Push(call.due, entry.id);
  // A copy runs, so the call may cancel itself while it runs.
  std::function<void()> fn = call.fn;
  fn();
}

// Rebuilds the heap with one entry per live call. With 10 live calls this happens once the heap
// holds more than 84 entries.
void DelayedCalls::Compact() {
  heap_.clear();
  for (const auto& [id, call] : calls_) {
    heap_.push_back(HeapEntry{call.due, id});
  }
  std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCalls::RunDue(double now) {
  // Cancelled calls leave entries behind; drop them before they outnumber the live ones.
  if (heap_.size() > 2 * calls_.size() + 64) {
    Compact();
  }
  const std::vector<HeapEntry> due = TakeDue(now, nextId_);
  for (const HeapEntry& entry : due) {
    RunOne(entry);
  }
}

} // namespace citybus
