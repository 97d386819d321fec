#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace citybus {

// One playing source's sound for this frame, as the system hands it to the engine.
struct VoiceRequest {
  std::uint64_t key = 0; // the source's identity while it is registered; never 0
  ClipRef clip;
  double time = 0.0; // seconds into the clip
  // Changes whenever the play position jumps (Play, SetTime), telling the engine to seek.
  std::uint64_t cue = 0;
  float gain = 1.0f; // after mute, distance, blend and the system volume; 0 is inaudible
  float pitch = 1.0f;
  bool loop = false;
  // Where the sound comes from in the listener's frame (x right, y up, z ahead), unit length, or
  // zero when it has no direction (a 2D sound).
  glm::vec3 direction{0.0f};
  // 0 a plain stereo sound .. 1 a point in the world; in between it is spread around the head.
  float spatialBlend = 0.0f;
  // When it last started playing; larger is newer.
  std::uint64_t order = 0;
};

} // namespace citybus
