#pragma once

#include "platform/audio/VoiceAllocator.h"
#include "platform/audio/VoiceRequest.h"

#include <span>
#include <string>

namespace citybus {

// Where the sound goes: a device through OpenAL Soft, or nowhere. The system keeps every
// source's state and decides which sources hold a voice, so the game behaves the same whichever
// engine plays; an engine only turns this frame's plan into sound.
class AudioEngine {
public:
  virtual ~AudioEngine() = default;

  virtual std::string Name() const = 0;
  // True when nothing is heard, whatever plays.
  virtual bool Silent() const = 0;
  // How many sounds it mixes at once.
  virtual int VoiceCount() const = 0;

  // Called once a frame: frees, starts and updates voices as planned; requests are this frame's
  // playing sources. While paused every voice holds its place and nothing is heard.
  virtual void Apply(const VoicePlan& plan, std::span<const VoiceRequest> requests,
                     bool paused) = 0;
  // Silences one voice now, between frames: its source left the world.
  virtual void StopVoice(int voice) = 0;
};

} // namespace citybus
