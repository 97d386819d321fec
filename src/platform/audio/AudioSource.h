#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <utility>

namespace citybus {

class AudioSystem;

// A sound on a scene object: plays its clip once or in a loop, at a volume and pitch, either
// flat (2D) or from the object's place in the world (3D). It is heard only while it is in the
// world: deactivating or destroying its object stops it at once.
//
// The fields are read at every sound update (AudioSystem::Update), clamped to their ranges.
// Play, Stop, Pause and UnPause change the state at once; the device hears of them at that
// update, and time only counts from it.
//
// While the system's global pause is on, a playing source still reports IsPlaying(): it is
// held, not stopped, and carries on from the same place when the pause is lifted.
class AudioSource : public Component {
public:
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 8.0f;

  AudioSource() = default;
  explicit AudioSource(ClipRef startClip, bool looping = false)
      : clip(std::move(startClip)), loop(looping) {}
  ~AudioSource() override;

  ClipRef clip;
  bool loop = false;
  float volume = 1.0f; // 0..1
  // Playback rate: 2 plays twice as fast, an octave up. kMinPitch..kMaxPitch.
  float pitch = 1.0f;
  // 0 heard the same wherever it is (interface, music, the cab) .. 1 heard from its object's
  // position, quieter with distance.
  float spatialBlend = 0.0f;
  bool mute = false; // plays on, unheard
  // Starts playing at the first sound update after it enters the world, every time it does.
  bool playOnAwake = false;
  // Full volume up to minDistance metres; beyond, the volume falls as minDistance / distance
  // until maxDistance, where it stops falling.
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  // Plays the clip from its start, restarting it if it was playing or paused. Ignored, with a
  // log line, without a clip or while out of the world.
  void Play();
  // Stops and goes back to the start.
  void Stop();
  // Holds the place; UnPause carries on from it.
  void Pause();
  void UnPause();

  // Playing, or held by the global pause. False once stopped, paused or finished.
  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }

  // Seconds into the clip.
  double Time() const { return time_; }
  // Moves the play position; wraps into the clip when looping, else clamps to it. A value that
  // is not finite is refused with a log line.
  void SetTime(double seconds);

protected:
  void OnEnterWorld() override;
  void OnLeaveWorld() override;

private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };

  // The system's side.
  void Advance(double seconds);
  // The pitch as played: clamped, 1 when it is not a number.
  float Rate() const;
  void Detach() { system_ = nullptr; }

  State state_ = State::Stopped;
  double time_ = 0.0;
  AudioSystem* system_ = nullptr;
  std::uint64_t key_ = 0;   // given by the system while registered
  std::uint64_t cue_ = 0;   // bumped whenever the position jumps
  std::uint64_t order_ = 0; // when it last started
  // Whether it was heard playing since the last update, so that update moves it on.
  bool runningSinceUpdate_ = false;
  bool autoPlayDue_ = false;
};

} // namespace citybus
