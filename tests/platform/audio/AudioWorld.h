#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace citybus::audio_test {

// An engine that keeps what the system handed it, for checking gains, directions and plans.
class RecordingAudioEngine : public AudioEngine {
public:
  struct Record {
    std::vector<VoiceRequest> requests;
    VoicePlan plan;
    bool paused = false;
    std::vector<int> stopped; // voices stopped between frames
  };

  explicit RecordingAudioEngine(Record& record, int voices = 32)
      : record_(record), voices_(voices) {}
  std::string Name() const override { return "recording"; }
  bool Silent() const override { return true; }
  int VoiceCount() const override { return voices_; }
  void Apply(const VoicePlan& plan, std::span<const VoiceRequest> requests, bool paused) override {
    record_.requests.assign(requests.begin(), requests.end());
    record_.plan = plan;
    record_.paused = paused;
  }
  void StopVoice(int voice) override { record_.stopped.push_back(voice); }

private:
  Record& record_;
  int voices_;
};

// A one-second 440 Hz clip at 8 kHz, or any length.
inline ClipRef TestClip(double seconds = 1.0, const std::string& name = "Test") {
  const int rate = 8000;
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * i / rate));
  }
  return std::make_shared<const AudioClip>(name, std::move(samples), rate);
}

// An engine with one live, empty scene and a sound system on it; Frame runs a frame and then
// the sound update, as the program does.
class AudioWorld : public ::testing::Test {
protected:
  static constexpr double kFrame = 0.1;

  explicit AudioWorld(std::unique_ptr<AudioEngine> output) : audio(std::move(output)) {
    engine.Services().audio = &audio;
    engine.Scenes().Register(0, "Sound", [this](Scene& built) { scene = &built; });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(kFrame);
  }

  AudioSource& AddSource(ClipRef clip, bool loop = false, const std::string& name = "Source") {
    return scene->CreateObject(name).AddComponent<AudioSource>(std::move(clip), loop);
  }
  void Frames(int count, double seconds = kFrame) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(seconds);
      audio.Update(engine.GetClock().UnscaledDeltaTime());
    }
  }

  AudioSystem audio; // outlives the engine, whose scenes unload first
  Engine engine;
  Scene* scene = nullptr;
};

} // namespace citybus::audio_test
