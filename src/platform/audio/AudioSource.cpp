/*
 * Keeps one sound's play state and position, which the audio system reads and moves on at its
 * update. Calls here never reach the device: they change the state and bump cue_ when the position
 * jumps, and the next request carries both. Clearing runningSinceUpdate_ keeps time from before a
 * change from being counted.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace citybus {

AudioSource::~AudioSource() {
  if (system_ != nullptr) {
    system_->Unregister(*this);
  }
}

void AudioSource::OnEnterWorld() {
  if (AudioSystem* system = GetEngine().Services().audio) {
    system->Register(*this);
  }
  autoPlayDue_ = true;
}

void AudioSource::OnLeaveWorld() {
  Stop();
  autoPlayDue_ = false;
  if (system_ != nullptr) {
    system_->Unregister(*this);
  }
}

void AudioSource::Play() {
  if (!InWorld()) {
    Log::For("audio")->debug("'{}' cannot play while it is out of the world", Object().Name());
    return;
  }
  if (clip == nullptr) {
    Log::For("audio")->warn("'{}' has no clip to play", Object().Name());
    return;
  }
  state_ = State::Playing;
  time_ = 0.0;
  ++cue_;
  // Without a system the order is 0; NextOrder starts at 1 and rises, so a later start has the
  // higher number.
  order_ = system_ != nullptr ? system_->NextOrder() : 0;
  runningSinceUpdate_ = false;
}

void AudioSource::Stop() {
  // A stopped source may still hold a place given by SetTime, so both are tested before the cue is
  // spared.
  if (state_ == State::Stopped && time_ == 0.0) {
    return;
  }
  state_ = State::Stopped;
  time_ = 0.0;
  ++cue_;
  runningSinceUpdate_ = false;
}

void AudioSource::Pause() {
  if (state_ == State::Playing) {
    state_ = State::Paused;
    runningSinceUpdate_ = false;
  }
}

void AudioSource::UnPause() {
  if (state_ == State::Paused) {
    state_ = State::Playing;
  }
}

void AudioSource::SetTime(double seconds) {
  if (!std::isfinite(seconds)) {
    Log::For("audio")->warn("'{}': play position {} refused", Object().Name(), seconds);
    return;
  }
  const double length = clip != nullptr ? clip->Length() : 0.0;
  if (length <= 0.0) {
    time_ = 0.0;
  } else if (loop) {
    // Adding the length brings negative places into the clip: -1 s in a 4 s loop gives -1, then 3.
    time_ = std::fmod(std::fmod(seconds, length) + length, length);
  } else {
    time_ = std::clamp(seconds, 0.0, length);
  }
  ++cue_;
  runningSinceUpdate_ = false;
}

float AudioSource::Rate() const {
  return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

// The clip may have been cleared while playing, which ends the sound.
void AudioSource::Advance(double seconds) {
  if (clip == nullptr) {
    Stop();
    return;
  }
  time_ += seconds * Rate();
  const double length = clip->Length();
  if (time_ < length) {
    return;
  }
  if (loop) {
    // Keeps the overshoot, so a loop does not drift: 4.1 s in a 4 s clip becomes 0.1 s.
    time_ = std::fmod(time_, length);
  } else {
    // Finished: the voice has run out by itself, so no cue is needed.
    state_ = State::Stopped;
    time_ = 0.0;
    runningSinceUpdate_ = false;
  }
}

} // namespace citybus
