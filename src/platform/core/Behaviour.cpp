/*
 * Drives a behaviour's lifecycle hooks and passes its delayed calls and routines to the engine,
 * registered under this object so that they can be cancelled together. Each lifecycle step checks
 * its own flag and sets it before calling the hook, so repeated requests do nothing and a hook may
 * itself switch the behaviour on or off. Waking comes first: enabling and starting are refused
 * until it has happened.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <cassert>

namespace citybus {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == enabled_ || IsDead()) {
    return;
  }
  // The wish is recorded even before waking, when no hook may run yet; a later Enable reads it.
  enabled_ = enabled;
  if (!awoken_) {
    return;
  }
  if (enabled) {
    Enable();
  } else {
    Disable();
  }
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && !IsDead() && Object().ActiveInHierarchy();
}

// Does not look at enabled_, so a disabled behaviour still gets its Awake.
void Behaviour::Wake() {
  if (awoken_ || IsDead()) {
    return;
  }
  awoken_ = true;
  Awake();
}

void Behaviour::Enable() {
  if (onEnableCalled_ || !awoken_ || !IsActiveAndEnabled()) {
    return;
  }
  onEnableCalled_ = true;
  OnEnable();
}

// Tests only whether OnEnable ran, not whether the object is active, since by now it may already
// be switched off. This keeps the two hooks strictly paired.
void Behaviour::Disable() {
  if (!onEnableCalled_) {
    return;
  }
  onEnableCalled_ = false;
  OnDisable();
}

void Behaviour::RunStart() {
  if (started_ || !awoken_ || !IsActiveAndEnabled()) {
    return;
  }
  started_ = true;
  Start();
}

void Behaviour::EndTimedWork() {
  Engine& engine = GetEngine();
  engine.Calls().CancelAll(this);
  engine.Routines().StopAll(this);
}

void Behaviour::Invoke(const std::string& name, float delaySeconds, std::function<void()> call) {
  if (IsDead()) {
    return; // nothing would ever cancel it
  }
  Engine& engine = GetEngine();
  // A negative period sets a single call apart, as InvokeRepeating clamps its period to 0 or more.
  engine.Calls().Add(this, name, engine.GetClock().Time() + delaySeconds, -1.0, std::move(call));
}

void Behaviour::InvokeRepeating(const std::string& name, float delaySeconds, float periodSeconds,
                                std::function<void()> call) {
  if (IsDead()) {
    return;
  }
  Engine& engine = GetEngine();
  engine.Calls().Add(this, name, engine.GetClock().Time() + delaySeconds,
                     std::max(periodSeconds, 0.0f), std::move(call));
}

void Behaviour::CancelInvoke(const std::string& name) {
  GetEngine().Calls().Cancel(this, name);
}
void Behaviour::CancelInvoke() {
  GetEngine().Calls().CancelAll(this);
}

bool Behaviour::IsInvoking(const std::string& name) const {
  return GetEngine().Calls().IsPending(this, name);
}

bool Behaviour::IsInvoking() const {
  return GetEngine().Calls().IsPending(this);
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
  return StartRoutine(std::move(routine), {});
}

// Returns 0 when nothing was started. Only the object's activity counts: a disabled behaviour on
// an active object can still start routines. keepAlive holds the callable whose captures the
// routine uses, and is empty for a plain routine.
RoutineId Behaviour::StartRoutine(Routine routine, std::shared_ptr<void> keepAlive) {
  // A routine cannot run on an inactive object.
  if (!Object().ActiveInHierarchy() || IsDead()) {
    return 0;
  }
  return GetEngine().Routines().Start(this, std::move(routine), std::move(keepAlive));
}

void Behaviour::StopCoroutine(RoutineId id) {
  GetEngine().Routines().Stop(id);
}
void Behaviour::StopAllCoroutines() {
  GetEngine().Routines().StopAll(this);
}

Clock& Behaviour::GameClock() const {
  return GetEngine().GetClock();
}
SceneManager& Behaviour::Scenes() const {
  return GetEngine().Scenes();
}

// The services must hold a preference store before any behaviour asks for it.
PreferenceStore& Behaviour::Prefs() const {
  PreferenceStore* prefs = GetEngine().Services().prefs;
  assert(prefs != nullptr && "the game runs with a preference store");
  return *prefs;
}

} // namespace citybus
