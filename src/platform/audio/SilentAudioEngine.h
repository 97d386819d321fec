#pragma once

#include "platform/audio/AudioEngine.h"

namespace citybus {

// The engine without a device: for headless runs, tests, and machines with no sound card. The
// system's model runs as it would with a device (positions advance, clips finish, voices are
// handed out among the same number of voices); only the output is missing.
class SilentAudioEngine : public AudioEngine {
public:
  static constexpr int kVoiceCount = 32;

  std::string Name() const override { return "silent"; }
  bool Silent() const override { return true; }
  int VoiceCount() const override { return kVoiceCount; }
  void Apply(const VoicePlan& /*plan*/, std::span<const VoiceRequest> /*requests*/,
             bool /*paused*/) override {}
  void StopVoice(int /*voice*/) override {}
};

} // namespace citybus
