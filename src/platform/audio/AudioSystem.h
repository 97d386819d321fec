#pragma once

#include "platform/audio/AudioEngine.h"
#include "platform/audio/VoiceAllocator.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace citybus {

class AudioListener;
class AudioSource;

// The game's sound: every source in the world, the ears, the global pause, and the engine that
// plays them. The program owns one and puts it in Services().audio before scenes load; the
// sources and listener join it as they enter the world.
//
// The model is the same on every engine: a source's position advances by the real time of each
// frame times its pitch, a clip that is not looping stops at its end, and at most VoiceCount()
// sources hold a voice (the quietest and oldest wait, keeping their place in time).
class AudioSystem {
public:
  // headless: the silent engine. Otherwise OpenAL Soft on the default device, with its settings
  // file written to configFolder (see AlsoftConfig) unless the user set ALSOFT_CONF; with no
  // device, the silent engine and one warning. Call before anything else in the process uses
  // OpenAL: it reads its settings once.
  static std::unique_ptr<AudioSystem> Create(bool headless,
                                             const std::filesystem::path& configFolder = {});

  explicit AudioSystem(std::unique_ptr<AudioEngine> engine);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  // Sources still in the world stay usable; they just have no system any more.
  ~AudioSystem();

  // The global pause, the game's sound setting: nothing is heard and no source moves on while
  // it is on; playing sources still report playing. Like everything else it reaches the engine
  // at the next update.
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_; }

  // The overall volume, 0..1, on top of each source's.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

  // Once a frame, after it (the program) or whenever a test likes: moves every playing source on
  // by the frame's unscaled time, then hands the engine the frame's sounds and positions.
  void Update(float unscaledDeltaSeconds);

  std::string EngineName() const { return engine_->Name(); }
  bool Silent() const { return engine_->Silent(); }
  int VoiceCount() const { return voices_.VoiceCount(); }
  int VoicesInUse() const { return voices_.InUse(); }
  // Whether the source was given a voice at the last update.
  bool HasVoice(const AudioSource& source) const;
  std::size_t SourceCount() const { return sources_.size(); }
  // The ears in use, or nullptr.
  AudioListener* Listener() const;

private:
  friend class AudioSource;
  friend class AudioListener;

  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);
  std::uint64_t NextOrder() { return ++lastOrder_; }

  void AdvanceSources(double seconds);
  std::vector<VoiceRequest> Requests() const;
  void NoteTakenVoices(const VoicePlan& plan) const;

  std::unique_ptr<AudioEngine> engine_;
  VoiceAllocator voices_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  bool paused_ = false;
  float volume_ = 1.0f;
  std::uint64_t lastKey_ = 0;
  std::uint64_t lastOrder_ = 0;
};

} // namespace citybus
