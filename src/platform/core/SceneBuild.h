#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace citybus {

class Scene;

// A scene builder that can pause between parts of its work: `co_yield 0.5f` says half of the
// scene is built. An asynchronous load runs one part a frame and reports the fraction as its
// progress; a plain load runs it to the end at once.
class SceneBuild {
public:
  struct promise_type {
    float built = 0.0f;
    std::exception_ptr failure;

    SceneBuild get_return_object() {
      return SceneBuild(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(float fraction) noexcept {
      built = fraction;
      return {};
    }
    void return_void() { built = 1.0f; }
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  SceneBuild() = default;
  explicit SceneBuild(Handle handle) : handle_(handle) {}
  SceneBuild(SceneBuild&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  SceneBuild& operator=(SceneBuild&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;
  ~SceneBuild() { Reset(); }

  // Runs the next part; rethrows what the builder threw. Returns true once the build is done.
  bool Advance() {
    if (!handle_ || handle_.done()) {
      return true;
    }
    handle_.resume();
    if (handle_.promise().failure) {
      std::rethrow_exception(std::exchange(handle_.promise().failure, {}));
    }
    return handle_.done();
  }

  float Built() const { return handle_ ? handle_.promise().built : 1.0f; }

private:
  void Reset() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }
  Handle handle_;
};

// How a scene is built: a coroutine that may yield its progress, or a plain function.
using SceneBuilder = std::function<SceneBuild(Scene&)>;
using PlainSceneBuilder = std::function<void(Scene&)>;

} // namespace citybus
