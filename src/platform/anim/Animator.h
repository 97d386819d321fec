#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/core/Behaviour.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace citybus {

class Transform;

// Plays named clips on its object and the objects below it, in game time: nothing moves at
// time scale 0. Events call back by name into functions registered here, once per pass and in
// time order, however many fall within one frame.
class Animator : public Behaviour {
public:
  // Played from the start whenever the object becomes active, if set.
  std::string defaultState;
  // Playback speed: 2 plays a clip in half its length. Below zero counts as zero.
  float speed = 1.0f;

  // Adds a state, or replaces the clip of one with that name (a pass already playing finishes
  // with the old clip). Problems in the clip are logged once, with what was done about them.
  void AddState(const std::string& name, const AnimationClip& clip);
  bool HasState(const std::string& name) const { return states_.contains(name); }

  // Plays a state from its start, even if it is already playing. An unknown state is logged
  // and changes nothing.
  void Play(const std::string& state);
  // Halts playback where it is; the pose stays.
  void Stop();
  // A one-shot clip stops at its end and holds its last pose; CurrentState still names it.
  bool IsPlaying() const { return playing_; }
  const std::string& CurrentState() const { return current_; }
  // Seconds into the current pass of the current state.
  double StateTime() const { return time_; }

  // An event naming a callback without one here is logged once and skipped.
  void RegisterCallback(const std::string& name, std::function<void()> callback);

  void OnEnable() override;
  void Start() override;
  void Update() override;

private:
  using ClipPtr = std::shared_ptr<const AnimationClip>;

  void Advance(double seconds);
  // Each returns false when a callback replayed, stopped, disabled or destroyed this animator,
  // so the rest of the frame's playback is no longer wanted.
  bool FireEventsUpTo(const AnimationClip& clip, double time, std::uint64_t playId);
  bool Fire(const std::string& callback, std::uint64_t playId);
  void ApplyPose(const AnimationClip& clip, float time);
  Transform* Resolve(const std::string& path);
  void WarnOnce(const std::string& key, const std::string& message);

  std::map<std::string, ClipPtr> states_;
  std::map<std::string, std::function<void()>> callbacks_;
  std::set<std::string> warned_;
  ClipPtr clip_;
  std::string current_;
  double time_ = 0.0;
  std::size_t nextEvent_ = 0;
  bool playing_ = false;
  bool defaultPending_ = false;
  // Counts Play and Stop calls, so playback notices when a callback has taken over.
  std::uint64_t playId_ = 0;
};

} // namespace citybus
