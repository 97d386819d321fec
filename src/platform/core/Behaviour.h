#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace citybus {

class Clock;
class Collider;
class PreferenceStore;
class SceneManager;
struct Collision;

// A component with game logic. The engine calls its hooks in the frame order: Awake when its
// object is first active, OnEnable/OnDisable as it is switched, Start before its first step,
// then FixedUpdate every physics step, Update and LateUpdate every frame.
class Behaviour : public Component {
public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, alive and on an object that is active in its hierarchy.
  bool IsActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Delayed calls, keyed by operation name, run in game time; they end with this behaviour.
  void Invoke(const std::string& name, float delaySeconds, std::function<void()> call);
  void InvokeRepeating(const std::string& name, float delaySeconds, float periodSeconds,
                       std::function<void()> call);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  // Timed routines run at once until their first wait; they end when this behaviour's object
  // is deactivated or destroyed, or when stopped.
  RoutineId StartCoroutine(Routine routine);
  // For a lambda coroutine, pass the lambda uncalled: the routine then keeps it, and so its
  // captures, alive for as long as it runs.
  template <class Maker>
  requires std::is_invocable_r_v<Routine, Maker&> RoutineId StartCoroutine(Maker&& maker) {
    auto kept = std::make_shared<std::decay_t<Maker>>(std::forward<Maker>(maker));
    return StartRoutine((*kept)(), kept);
  }
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

protected:
  Clock& GameClock() const;
  SceneManager& Scenes() const;
  PreferenceStore& Prefs() const;

private:
  friend class Scene;
  friend class SceneObject;
  friend class Engine;

  RoutineId StartRoutine(Routine routine, std::shared_ptr<void> keepAlive);

  // Lifecycle steps, each done at most once where the hook pairs require it.
  void Wake();
  void Enable();
  void Disable();
  void RunStart();
  void EndTimedWork();

  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
};

} // namespace citybus
