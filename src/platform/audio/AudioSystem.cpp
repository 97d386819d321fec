/*
 * Turns the state of the registered sources into one frame's voice requests and hands them to the
 * engine. Create picks the engine; sources and listeners then join and leave through Register and
 * Unregister. Update advances positions first, builds requests from them, lets the allocator plan
 * who gets a voice, and passes plan and requests on together. The lists hold plain pointers owned
 * elsewhere, so each member must leave before it is destroyed, and the destructor clears the back
 * pointers of those that remain.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AlsoftConfig.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlAudioEngine.h"
#include "platform/audio/SilentAudioEngine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StderrCapture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace citybus {
namespace {

// std::clamp lets NaN through, so a value that is not finite takes the fallback instead.
float Clamped(float value, float low, float high, float fallback) {
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

struct Ears {
  glm::vec3 position{0.0f};
  glm::quat toLocal{1.0f, 0.0f, 0.0f, 0.0f}; // world to listener frame
};

// Volume after distance and blend, and the direction in the listener's frame.
void Place(const AudioSource& source, const Ears& ears, float blend, float& attenuation,
           glm::vec3& direction) {
  // These defaults are the flat case: full volume and no direction.
  attenuation = 1.0f;
  direction = glm::vec3(0.0f);
  if (blend <= 0.0f) {
    return;
  }
  // The listener's position comes off before the turn, so the result is measured from the ears
  // along their own axes.
  const glm::vec3 relative = ears.toLocal * (source.GetTransform().Position() - ears.position);
  const float distance = glm::length(relative);
  const float nearest = Clamped(source.minDistance, 0.01f, 1e6f, 1.0f);
  // The lower bound is nearest, not a constant, because std::clamp needs its bounds in order. A
  // maxDistance below minDistance therefore means no falloff.
  const float farthest = Clamped(source.maxDistance, nearest, 1e7f, nearest);
  // With 2 and 10 metres: at 1 m the factor is 2 / 2 = 1, at 5 m it is 0.4, and from 10 m on it
  // stays at 0.2.
  attenuation = nearest / std::clamp(distance, nearest, farthest);
  // At the ears themselves there is no direction, and dividing by a distance near zero would give
  // a wild one.
  if (distance > 1e-4f) {
    direction = relative / distance;
  }
}

// ALSA and OpenAL Soft print their own errors while a device is looked for; with no device
// that is a dozen lines about a missing card, while the game says it once in its own words.
// What they said is kept in the log for whoever looks into the sound.
std::unique_ptr<OpenAlAudioEngine> OpenQuietly(std::string& whyNot) {
  StderrCapture quiet;
  std::unique_ptr<OpenAlAudioEngine> device = OpenAlAudioEngine::OpenDefault(whyNot);
  std::istringstream said(quiet.Finish());
  for (std::string line; std::getline(said, line);) {
    if (!line.empty()) {
      Log::For("audio")->debug("the sound library said: {}", line);
    }
  }
  return device;
}

} // namespace

std::unique_ptr<AudioSystem> AudioSystem::Create(bool headless,
                                                 const std::filesystem::path& configFolder) {
  if (headless) {
    return std::make_unique<AudioSystem>(std::make_unique<SilentAudioEngine>());
  }
  // The settings must be in place before the device is opened below, as OpenAL Soft reads them
  // once.
  if (!configFolder.empty()) {
    AlsoftConfig::Apply(configFolder);
  }
  std::string whyNot;
  std::unique_ptr<OpenAlAudioEngine> device = OpenQuietly(whyNot);
  if (device == nullptr) {
    Log::For("audio")->warn("no audio device ({}); playing silently", whyNot);
    return std::make_unique<AudioSystem>(std::make_unique<SilentAudioEngine>());
  }
  Log::For("audio")->info("sound through {}", device->Name());
  return std::make_unique<AudioSystem>(std::move(device));
}

// engine_ is declared before voices_, so it is already set when the allocator asks it for its
// voice count.
AudioSystem::AudioSystem(std::unique_ptr<AudioEngine> engine)
    : engine_(std::move(engine)), voices_(engine_->VoiceCount()) {}

// Without this, a source destroyed later would call Unregister on a system that is gone.
AudioSystem::~AudioSystem() {
  for (AudioSource* source : sources_) {
    source->Detach();
  }
  for (AudioListener* listener : listeners_) {
    listener->system_ = nullptr;
  }
}

// A volume that is not finite leaves the present one as it was.
void AudioSystem::SetVolume(float volume) {
  volume_ = Clamped(volume, 0.0f, 1.0f, volume_);
}

bool AudioSystem::HasVoice(const AudioSource& source) const {
  return source.system_ == this && voices_.VoiceOf(source.key_) >= 0;
}

AudioListener* AudioSystem::Listener() const {
  return listeners_.empty() ? nullptr : listeners_.front();
}

void AudioSystem::Register(AudioSource& source) {
  if (source.system_ == this) {
    return;
  }
  source.system_ = this;
  // Keys are never reused, so a source that leaves and returns is new to the allocator. The first
  // is 1, and 0 marks a source that is not registered.
  source.key_ = ++lastKey_;
  sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  if (source.system_ != this) {
    return;
  }
  // The voice is looked up by key, so this must come before the key is cleared. The engine is told
  // at once because a source that has left sends no more requests.
  if (const int voice = voices_.Release(source.key_); voice >= 0) {
    engine_->StopVoice(voice);
  }
  std::erase(sources_, &source);
  source.system_ = nullptr;
  source.key_ = 0;
}

void AudioSystem::Register(AudioListener& listener) {
  if (listener.system_ == this) {
    return;
  }
  listener.system_ = this;
  listeners_.push_back(&listener);
  // Testing for exactly 2 warns as the second listener joins, not again for a third. The earliest
  // one stays in use until it leaves.
  if (listeners_.size() == 2) {
    Log::For("audio")->warn("more than one audio listener in the world; '{}' is used",
                            listeners_.front()->Object().Name());
  }
}

void AudioSystem::Unregister(AudioListener& listener) {
  if (listener.system_ == this) {
    std::erase(listeners_, &listener);
    listener.system_ = nullptr;
  }
}

void AudioSystem::Update(float unscaledDeltaSeconds) {
  // A negative or non-finite frame time counts as zero, so positions never run backwards or turn
  // into NaN.
  const double seconds = std::isfinite(unscaledDeltaSeconds) && unscaledDeltaSeconds > 0.0f
                             ? static_cast<double>(unscaledDeltaSeconds)
                             : 0.0;
  AdvanceSources(seconds);
  const std::vector<VoiceRequest> requests = Requests();
  const VoicePlan plan = voices_.Assign(requests);
  NoteTakenVoices(plan);
  engine_->Apply(plan, requests, paused_);
  // Set last, after the engine has heard of the frame, so the next update counts time only for
  // sources that were really running.
  for (AudioSource* source : sources_) {
    source->runningSinceUpdate_ = source->IsPlaying() && !paused_;
  }
}

void AudioSystem::AdvanceSources(double seconds) {
  // A copy: nothing here should change the list, but a source's own log line must not matter.
  const std::vector<AudioSource*> sources = sources_;
  for (AudioSource* source : sources) {
    // Only the time the engine was actually playing it counts: not since a Play, a seek, an
    // unpause or the global pause that the engine has yet to hear of.
    if (source->IsPlaying() && source->runningSinceUpdate_) {
      source->Advance(seconds);
    }
    // Comes after the advance, so a sound started here begins at 0. The flag is cleared even if
    // nothing plays, so setting playOnAwake later has no effect until the source enters the world
    // again.
    if (source->autoPlayDue_) {
      source->autoPlayDue_ = false;
      if (source->playOnAwake && source->clip != nullptr) {
        source->Play();
      }
    }
  }
}

std::vector<VoiceRequest> AudioSystem::Requests() const {
  // With no listener these defaults stay: the origin, unturned.
  Ears ears;
  if (const AudioListener* listener = Listener()) {
    ears.position = listener->GetTransform().Position();
    ears.toLocal = glm::inverse(listener->GetTransform().Rotation());
  }
  std::vector<VoiceRequest> requests;
  requests.reserve(sources_.size());
  for (const AudioSource* source : sources_) {
    if (!source->IsPlaying() || source->clip == nullptr) {
      continue;
    }
    VoiceRequest request;
    request.key = source->key_;
    request.clip = source->clip;
    // The clip may have been swapped for a shorter one since the position was set.
    request.time = std::min(source->time_, source->clip->Length());
    request.cue = source->cue_;
    request.pitch = source->Rate();
    request.loop = source->loop;
    request.order = source->order_;
    request.spatialBlend = Clamped(source->spatialBlend, 0.0f, 1.0f, 0.0f);
    float attenuation = 1.0f;
    Place(*source, ears, request.spatialBlend, attenuation, request.direction);
    const float volume = Clamped(source->volume, 0.0f, 1.0f, 0.0f);
    // A blend of 0.5 with a distance factor of 0.4 gives 0.5 + 0.2 = 0.7; at blend 0 distance has
    // no say.
    const float blended = 1.0f - request.spatialBlend + request.spatialBlend * attenuation;
    // A muted source still sends its request, at zero gain, so its position moves on.
    request.gain = source->mute ? 0.0f : volume * blended * volume_;
    requests.push_back(std::move(request));
  }
  return requests;
}

// Logs only voices taken for another sound. The key is searched for rather than assumed present,
// so one with no source is passed over.
void AudioSystem::NoteTakenVoices(const VoicePlan& plan) const {
  for (const VoicePlan::Freed& freed : plan.freed) {
    if (!freed.taken) {
      continue;
    }
    const auto source = std::find_if(sources_.begin(), sources_.end(),
                                     [&](const AudioSource* s) { return s->key_ == freed.key; });
    if (source != sources_.end()) {
      Log::For("audio")->debug("'{}' lost its voice to louder or newer sounds ({} voices)",
                               (*source)->Object().Name(), voices_.VoiceCount());
    }
  }
}

} // namespace citybus
