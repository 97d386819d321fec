#pragma once

#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace citybus {

// Sound through OpenAL Soft: one device, one context, HRTF off, at most kVoiceCount voices
// (one OpenAL source each, made up front). Positions are worked out by the system, so the
// listener stays at the origin and every voice is placed relative to it with OpenAL's own
// distance model off; a clip becomes one buffer, kept while the clip lives.
class OpenAlAudioEngine : public AudioEngine {
public:
  static constexpr int kVoiceCount = 32;

  // The default playback device; nullptr, with the reason in whyNot, when there is none.
  static std::unique_ptr<OpenAlAudioEngine> OpenDefault(std::string& whyNot);
  // A device that mixes only when asked (Render), to interleaved stereo floats at frequency:
  // for measuring the mixer and rendering offline.
  static std::unique_ptr<OpenAlAudioEngine> OpenLoopback(int frequency, std::string& whyNot);

  // Only the Open functions make one.
  class Key {
    friend class OpenAlAudioEngine;
    Key() = default;
  };
  using RenderFunction = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
  OpenAlAudioEngine(Key, ALCdevice* device, RenderFunction render);
  OpenAlAudioEngine(const OpenAlAudioEngine&) = delete;
  OpenAlAudioEngine& operator=(const OpenAlAudioEngine&) = delete;
  ~OpenAlAudioEngine() override;

  std::string Name() const override { return name_; }
  bool Silent() const override { return false; }
  int VoiceCount() const override { return static_cast<int>(voices_.size()); }
  void Apply(const VoicePlan& plan, std::span<const VoiceRequest> requests, bool paused) override;
  void StopVoice(int voice) override;

  // Mixes out.size() / 2 frames; false (and silence) unless this is a loopback device.
  bool Render(std::span<float> out);

private:
  struct Voice {
    ALuint source = 0;
    ClipRef clip;
    std::uint64_t cue = 0;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  static std::unique_ptr<OpenAlAudioEngine> Finish(ALCdevice* device, RenderFunction render,
                                                   std::vector<ALCint> attributes,
                                                   std::string& whyNot);
  bool MakeContext(std::vector<ALCint> attributes, std::string& whyNot);
  void MakeVoices();
  void MakeCurrent() const;

  ALuint BufferFor(const ClipRef& clip);
  void DropUnusedBuffers();
  void Start(Voice& voice, const VoiceRequest& request, bool paused);
  void Update(Voice& voice, const VoiceRequest& request, bool paused);
  void SetParameters(const Voice& voice, const VoiceRequest& request) const;
  static void Seek(const Voice& voice, const VoiceRequest& request, bool paused);
  static void FollowPause(const Voice& voice, bool paused);
  void Silence(Voice& voice);
  void ReportErrors();

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  RenderFunction render_ = nullptr;
  std::string name_;
  bool floatBuffers_ = false;
  bool sourceRadius_ = false;
  bool errorReported_ = false;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
};

} // namespace citybus
