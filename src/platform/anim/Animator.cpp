#include "platform/anim/Animator.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace citybus {
namespace {

// A float clip time counts as reached this close to it, so 10 frames of 0.1 s end a 1 s clip.
constexpr double kTimeTolerance = 1e-5;
// A looping clip far shorter than a frame plays at most this many passes in it; the rest are
// dropped rather than stalling the frame.
constexpr int kMaxPassesPerFrame = 64;

} // namespace

void Animator::AddState(const std::string& name, const AnimationClip& clip) {
  std::vector<std::string> problems;
  auto prepared = std::make_shared<const AnimationClip>(clip.Prepared(problems));
  for (const std::string& problem : problems) {
    Log::For("anim")->warn("{}: state '{}': {}", Object().Path(), name, problem);
  }
  states_[name] = std::move(prepared);
}

void Animator::Play(const std::string& state) {
  const auto found = states_.find(state);
  if (found == states_.end()) {
    Log::For("anim")->warn("{}: no animation state '{}' to play", Object().Path(), state);
    return;
  }
  clip_ = found->second;
  current_ = state;
  time_ = 0.0;
  nextEvent_ = 0;
  playing_ = true;
  defaultPending_ = false;
  ++playId_;
  // Posed at once when running, so the first frame is not drawn in the old pose. While its
  // scene is still being built, the objects a clip moves may not exist yet.
  if (HasAwoken() && IsActiveAndEnabled()) {
    ApplyPose(*clip_, 0.0f);
  }
}

void Animator::Stop() {
  playing_ = false;
  defaultPending_ = false;
  ++playId_;
}

void Animator::RegisterCallback(const std::string& name, std::function<void()> callback) {
  callbacks_[name] = std::move(callback);
}

void Animator::OnEnable() {
  if (defaultState.empty()) {
    return;
  }
  if (HasState(defaultState)) {
    Play(defaultState);
  } else {
    defaultPending_ = true; // its states may be added just after the animator
  }
}

void Animator::Start() {
  // An animator added to a running scene is enabled before its fields are set.
  if (!defaultState.empty() && playId_ == 0) {
    defaultPending_ = true;
  }
}

void Animator::Update() {
  if (defaultPending_) {
    defaultPending_ = false;
    if (HasState(defaultState)) {
      Play(defaultState);
    } else {
      WarnOnce("default:" + defaultState,
               "no animation state '" + defaultState + "' to play as the default state");
    }
    return;
  }
  if (!playing_ || clip_ == nullptr) {
    return;
  }
  const float rate = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
  Advance(static_cast<double>(GameClock().DeltaTime()) * rate);
}

void Animator::Advance(double seconds) {
  const ClipPtr clip = clip_; // kept alive even if a callback replaces the state
  const std::uint64_t playId = playId_;
  const double length = clip->length;
  double target = time_ + seconds;
  for (int passes = 1;; ++passes) {
    if (!FireEventsUpTo(*clip, std::min(target, length), playId)) {
      return;
    }
    if (target < length - kTimeTolerance) {
      time_ = target;
      ApplyPose(*clip, static_cast<float>(time_));
      return;
    }
    if (!clip->loop) {
      time_ = length;
      playing_ = false;
      ApplyPose(*clip, static_cast<float>(length)); // the last pose holds
      Fire(clip->endEvent, playId);
      return;
    }
    if (!Fire(clip->endEvent, playId)) {
      return;
    }
    target = std::max(target - length, 0.0);
    time_ = 0.0;
    nextEvent_ = 0;
    if (passes >= kMaxPassesPerFrame) {
      target = std::fmod(target, length);
    }
  }
}

bool Animator::FireEventsUpTo(const AnimationClip& clip, double time, std::uint64_t playId) {
  while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time <= time + kTimeTolerance) {
    const std::string& callback = clip.events[nextEvent_].callback;
    ++nextEvent_;
    if (!Fire(callback, playId)) {
      return false;
    }
  }
  return true;
}

bool Animator::Fire(const std::string& callback, std::uint64_t playId) {
  if (callback.empty()) {
    return true;
  }
  const auto found = callbacks_.find(callback);
  if (found == callbacks_.end()) {
    WarnOnce("callback:" + callback,
             "no callback '" + callback + "' for an event of state '" + current_ + "'");
    return true;
  }
  // A copy: the callback may register callbacks and so replace itself while it runs.
  const std::function<void()> call = found->second;
  if (call) {
    call();
  }
  return playId == playId_ && IsActiveAndEnabled();
}

void Animator::ApplyPose(const AnimationClip& clip, float time) {
  for (const auto& track : clip.positions) {
    if (Transform* target = Resolve(track.path)) {
      target->localPosition = AnimationClip::Sample(track, time);
    }
  }
  for (const auto& track : clip.rotations) {
    if (Transform* target = Resolve(track.path)) {
      target->localRotation = AnimationClip::Sample(track, time);
    }
  }
  for (const auto& track : clip.scales) {
    if (Transform* target = Resolve(track.path)) {
      target->localScale = AnimationClip::Sample(track, time);
    }
  }
  for (const auto& track : clip.opacities) {
    Transform* target = Resolve(track.path);
    if (target == nullptr) {
      continue;
    }
    const float alpha = std::clamp(AnimationClip::Sample(track, time), 0.0f, 1.0f);
    for (const auto& component : target->Object().Components()) {
      if (auto* graphic = dynamic_cast<Graphic*>(component.get());
          graphic != nullptr && !graphic->IsDead()) {
        graphic->SetOpacity(alpha);
      }
    }
  }
}

Transform* Animator::Resolve(const std::string& path) {
  Transform* found = GetTransform().Find(path);
  if (found == nullptr) {
    WarnOnce("path:" + path, "state '" + current_ + "' animates '" + path +
                                 "', which is not below this object; that track is skipped");
  }
  return found;
}

void Animator::WarnOnce(const std::string& key, const std::string& message) {
  if (warned_.insert(key).second) {
    Log::For("anim")->warn("{}: {}", Object().Path(), message);
  }
}

} // namespace citybus
