// What sound costs: making every clip at start, the sound update each frame, and OpenAL Soft's
// mixing per voice (rendered through a loopback device, so no sound card is involved and the
// mixing happens on this thread).
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/OpenAlAudioEngine.h"
#include "platform/audio/SilentAudioEngine.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>
#include <vector>

namespace citybus {
namespace {

constexpr int kMixRate = 44100;
constexpr int kPeriod = 512;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// An engine whose one scene holds a listener and `count` looping engine sounds spread around
// it, all playing, each at its own pitch.
struct SoundScene {
  SoundScene(AudioSystem& audio, int count) {
    engine.Services().audio = &audio;
    engine.Scenes().Register(0, "Bench", [count](Scene& scene) {
      scene.CreateObject("Ears").AddComponent<AudioListener>();
      for (int i = 0; i < count; ++i) {
        SceneObject& object = scene.CreateObject("Bus" + std::to_string(i));
        object.GetTransform().SetPosition(
            {static_cast<float>(i % 7) * 6.0f - 18.0f, 0.0f, static_cast<float>(i / 7) * 8.0f});
        auto& source = object.AddComponent<AudioSource>(ClipLibrary::Get("EngineExterior"), true);
        source.spatialBlend = 1.0f;
        source.minDistance = 5.0f;
        source.pitch = 0.8f + 0.05f * static_cast<float>(i % 20);
        source.playOnAwake = true;
      }
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(1.0 / 60.0);
    audio.Update(1.0f / 60.0f);
  }
  Engine engine;
};

// Every clip of the game, as the program makes them at start.
void BM_MakeAllClips(benchmark::State& state) {
  double seconds = 0.0;
  for (auto _ : state) {
    const ClipLibrary library;
    seconds = 0.0;
    for (std::string_view name : ClipLibrary::kNames) {
      seconds += library.Find(name)->Length();
    }
    benchmark::DoNotOptimize(seconds);
  }
  state.counters["clip_seconds"] = seconds;
}
BENCHMARK(BM_MakeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame's sound update with many sources, on the silent engine: the model's own cost.
void BM_SoundUpdate(benchmark::State& state) {
  AudioSystem audio(std::make_unique<SilentAudioEngine>());
  SoundScene scene(audio, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    audio.Update(1.0f / 60.0f);
  }
  state.counters["voices"] = audio.VoicesInUse();
}
BENCHMARK(BM_SoundUpdate)->Arg(32)->Arg(200)->Unit(benchmark::kMicrosecond);

// Mixing one second of 44.1 kHz stereo with N voices, in device-sized periods, with the sound
// update once a frame as in the game. Reports CPU microseconds per second of sound per voice.
void BM_MixPerVoice(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  std::string whyNot;
  std::unique_ptr<OpenAlAudioEngine> device = OpenAlAudioEngine::OpenLoopback(kMixRate, whyNot);
  if (device == nullptr) {
    state.SkipWithError(("no OpenAL mixing here: " + whyNot).c_str());
    return;
  }
  OpenAlAudioEngine& mixer = *device;
  AudioSystem audio(std::move(device));
  SoundScene scene(audio, voices);
  std::vector<float> period(2 * kPeriod);
  const int periodsPerFrame = kMixRate / 60 / kPeriod + 1;
  double cpu = 0.0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    for (int mixed = 0; mixed < kMixRate; mixed += kPeriod) {
      if ((mixed / kPeriod) % periodsPerFrame == 0) {
        audio.Update(1.0f / 60.0f);
      }
      mixer.Render(period);
    }
    cpu += ThreadCpuSeconds() - start;
    benchmark::DoNotOptimize(period.data());
  }
  const double perSecond = cpu / static_cast<double>(state.iterations()) * 1e6;
  state.counters["voices"] = audio.VoicesInUse();
  state.counters["cpu_us_per_audio_s"] = perSecond;
  state.counters["cpu_us_per_audio_s_per_voice"] = perSecond / voices;
}
BENCHMARK(BM_MixPerVoice)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
