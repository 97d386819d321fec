#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace citybus {

class Behaviour;

// Calls scheduled by operation name on a behaviour, due at a game time; repeating ones come back
// on their period. A call runs at most once a frame.
class DelayedCalls {
public:
  using CallId = std::uint64_t;

  // periodSeconds < 0 means once.
  CallId Add(const Behaviour* owner, std::string name, double dueTime, double periodSeconds,
             std::function<void()> call);
  void Cancel(const Behaviour* owner, std::string_view name);
  void CancelAll(const Behaviour* owner);
  bool IsPending(const Behaviour* owner, std::string_view name) const;
  bool IsPending(const Behaviour* owner) const;

  // Runs every call due at or before now, earliest first (ties in the order they were made).
  // Calls made while running wait for the next frame.
  void RunDue(double now);

  std::size_t Count() const { return calls_.size(); }

private:
  struct Call {
    const Behaviour* owner;
    std::string name;
    double due;
    double period;
    std::function<void()> fn;
  };
  struct HeapEntry {
    double due;
    CallId id;
  };
  struct Later {
    bool operator()(const HeapEntry& a, const HeapEntry& b) const {
      return a.due != b.due ? a.due > b.due : a.id > b.id;
    }
  };

  void Push(double due, CallId id);
  void Remove(CallId id);
  std::vector<HeapEntry> TakeDue(double now, CallId firstNewId);
  void RunOne(const HeapEntry& entry);
  void Compact();

  std::unordered_map<CallId, Call> calls_;
  std::unordered_map<const Behaviour*, std::vector<CallId>> byOwner_;
  std::vector<HeapEntry> heap_;
  CallId nextId_ = 1;
};

} // namespace citybus
