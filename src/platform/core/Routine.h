#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace citybus {

class Clock;

using RoutineId = std::uint64_t;

// What a suspended routine is waiting for.
struct RoutineWait {
  enum class Kind { None, NextFrame, Seconds, Until };
  Kind kind = Kind::None;
  double untilGameTime = 0.0;
  std::function<bool()> condition;
  // The frame in which the wait began; a routine is never resumed again in that frame.
  std::uint64_t sinceFrame = 0;
};

// A timed routine: a C++20 coroutine that waits with co_await WaitForSeconds(s), NextFrame() or
// WaitUntil(condition). Owned by the RoutineRunner once started.
class Routine {
public:
  struct promise_type {
    RoutineWait wait;
    const Clock* clock = nullptr;
    std::exception_ptr failure;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to its runner.
  Handle Release() { return std::exchange(handle_, {}); }

private:
  Handle handle_;
};

namespace routine_detail {
void BeginWait(Routine::promise_type& promise, RoutineWait::Kind kind, double seconds,
               std::function<bool()> condition);
} // namespace routine_detail

// Waits the given seconds of game time: it stands still while the time scale is 0.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::BeginWait(h.promise(), RoutineWait::Kind::Seconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

// Waits until the next frame, whatever the time scale.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::BeginWait(h.promise(), RoutineWait::Kind::NextFrame, 0.0, {});
  }
  void await_resume() const noexcept {}
};

// Waits until the condition holds; it is tested once a frame, from the next frame on.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    routine_detail::BeginWait(h.promise(), RoutineWait::Kind::Until, 0.0, std::move(condition));
  }
  void await_resume() const noexcept {}
};

} // namespace citybus
