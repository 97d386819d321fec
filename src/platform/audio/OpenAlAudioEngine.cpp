/*
 * Carries out a voice plan through OpenAL Soft: a pool of sources is made once, and Apply then
 * silences, starts or updates them by index to match the requests. Both ways of opening a device
 * end in Finish, which needs a current context before it can make voices. Apply, StopVoice and the
 * destructor select this engine's context first, and the helpers beneath them rely on that. Sample
 * data is uploaded once per clip and shared between voices, and it goes away after the clip itself
 * does.
 */
#include "platform/audio/OpenAlAudioEngine.h"

#include "platform/core/Log.h"

#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace citybus {
namespace {

// Reading the error also clears it, so call this once per failure.
std::string AlcError(ALCdevice* device) {
  const ALCenum error = alcGetError(device);
  const ALCchar* text = alcGetString(device, error);
  return text != nullptr ? text : fmt::format("ALC error {}", error);
}

// The base attributes: HRTF off (plain stereo panning) and room for every voice.
std::vector<ALCint> BaseAttributes() {
  // Name and value pairs without the closing zero, so that OpenLoopback can still append its own;
  // MakeContext adds the zero.
  return {ALC_HRTF_SOFT,      ALC_FALSE, ALC_MONO_SOURCES, OpenAlAudioEngine::kVoiceCount,
          ALC_STEREO_SOURCES, 0};
}

} // namespace

std::unique_ptr<OpenAlAudioEngine> OpenAlAudioEngine::OpenDefault(std::string& whyNot) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    whyNot = "OpenAL Soft found no playback device";
    return nullptr;
  }
  return Finish(device, nullptr, BaseAttributes(), whyNot);
}

std::unique_ptr<OpenAlAudioEngine> OpenAlAudioEngine::OpenLoopback(int frequency,
                                                                   std::string& whyNot) {
  // The null device asks about the library itself, as no device is open yet.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
    whyNot = "OpenAL has no loopback devices";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<RenderFunction>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open != nullptr && render != nullptr ? open(nullptr) : nullptr;
  if (device == nullptr) {
    whyNot = "OpenAL could not open a loopback device";
    return nullptr;
  }
  std::vector<ALCint> attributes = BaseAttributes();
  // A loopback device has no hardware to take a format from, so it must be told one. Stereo float
  // has to agree with Render, which hands over its span as pairs of floats.
  attributes.insert(attributes.end(),
                    {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                     ALC_FLOAT_SOFT, ALC_FREQUENCY, frequency});
  return Finish(device, render, std::move(attributes), whyNot);
}

std::unique_ptr<OpenAlAudioEngine> OpenAlAudioEngine::Finish(ALCdevice* device,
                                                             RenderFunction render,
                                                             std::vector<ALCint> attributes,
                                                             std::string& whyNot) {
  // From here the engine owns the device, so the failure returns below also close it, through the
  // destructor.
  auto engine = std::make_unique<OpenAlAudioEngine>(Key(), device, render);
  if (!engine->MakeContext(std::move(attributes), whyNot)) {
    return nullptr;
  }
  engine->MakeVoices();
  // Fewer voices than asked for will do; only none at all is a failure.
  if (engine->voices_.empty()) {
    whyNot = "OpenAL Soft gave no voices";
    return nullptr;
  }
  return engine;
}

OpenAlAudioEngine::OpenAlAudioEngine(Key /*key*/, ALCdevice* device, RenderFunction render)
    : device_(device), render_(render) {
  const ALCchar* specifier = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  name_ = fmt::format("OpenAL device '{}'", specifier != nullptr ? specifier : "?");
}

bool OpenAlAudioEngine::MakeContext(std::vector<ALCint> attributes, std::string& whyNot) {
  attributes.push_back(0);
  context_ = alcCreateContext(device_, attributes.data());
  // If only the second step fails, context_ stays set and the destructor destroys it.
  if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
    whyNot = "OpenAL Soft could not make a context: " + AlcError(device_);
    return false;
  }
  // The system attenuates and places every voice itself.
  alDistanceModel(AL_NONE);
  floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  sourceRadius_ = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
  return true;
}

void OpenAlAudioEngine::MakeVoices() {
  // Clears any older error, so that the check in the loop speaks only for alGenSources.
  alGetError();
  for (int i = 0; i < kVoiceCount; ++i) {
    Voice voice;
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
      Log::For("audio")->info("OpenAL Soft gave {} voices of {}", voices_.size(), kVoiceCount);
      break;
    }
    // Positions count from the listener, so a request's direction can be used as it is and the
    // listener never has to move.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    voices_.push_back(std::move(voice));
  }
}

// The order matters: OpenAL refuses to delete a buffer that a source still holds, so sources go
// first, and a context must not be current when it is destroyed. Without a context there is only
// the device to close.
OpenAlAudioEngine::~OpenAlAudioEngine() {
  if (context_ != nullptr) {
    MakeCurrent();
    for (Voice& voice : voices_) {
      alSourceStop(voice.source);
      alDeleteSources(1, &voice.source);
    }
    for (auto& [clip, buffer] : buffers_) {
      alDeleteBuffers(1, &buffer.id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  // Closing the device is what finishes a wave file written by OpenAL Soft's file output.
  alcCloseDevice(device_);
}

// The current context is shared by the whole process, so another engine may have changed it since
// the last call.
void OpenAlAudioEngine::MakeCurrent() const {
  if (alcGetCurrentContext() != context_) {
    alcMakeContextCurrent(context_);
  }
}

bool OpenAlAudioEngine::Render(std::span<float> out) {
  if (render_ == nullptr) {
    std::fill(out.begin(), out.end(), 0.0f);
    return false;
  }
  // OpenAL counts in frames of two floats: a span of 1024 floats is 512 frames.
  render_(device_, out.data(), static_cast<ALCsizei>(out.size() / 2));
  return true;
}

void OpenAlAudioEngine::Apply(const VoicePlan& plan, std::span<const VoiceRequest> requests,
                              bool paused) {
  MakeCurrent();
  // Freed voices come before started ones, so a voice that is in both lists ends up playing its
  // new sound instead of being silenced.
  for (const VoicePlan::Freed& freed : plan.freed) {
    Silence(voices_[static_cast<std::size_t>(freed.voice)]);
  }
  for (const VoicePlan::Assigned& started : plan.started) {
    Start(voices_[static_cast<std::size_t>(started.voice)], requests[started.request], paused);
  }
  for (const VoicePlan::Assigned& kept : plan.kept) {
    Update(voices_[static_cast<std::size_t>(kept.voice)], requests[kept.request], paused);
  }
  DropUnusedBuffers();
  ReportErrors();
}

void OpenAlAudioEngine::StopVoice(int voice) {
  if (voice >= 0 && voice < VoiceCount()) {
    MakeCurrent();
    Silence(voices_[static_cast<std::size_t>(voice)]);
  }
}

void OpenAlAudioEngine::Silence(Voice& voice) {
  alSourceStop(voice.source);
  alSourcei(voice.source, AL_BUFFER, 0);
  voice.clip.reset();
}

// A source takes a new buffer only while it is not playing or paused, hence the stop first. The
// rewind puts it in the initial state, from which FollowPause will play it.
void OpenAlAudioEngine::Start(Voice& voice, const VoiceRequest& request, bool paused) {
  alSourceStop(voice.source);
  alSourceRewind(voice.source);
  alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(request.clip)));
  voice.clip = request.clip;
  voice.cue = request.cue;
  SetParameters(voice, request);
  Seek(voice, request, paused);
}

// A different clip needs a full start, and a new cue on the same clip only a jump to the requested
// time. With both unchanged the request's time is ignored, so playback runs on undisturbed between
// calls.
void OpenAlAudioEngine::Update(Voice& voice, const VoiceRequest& request, bool paused) {
  if (voice.clip != request.clip) {
    Start(voice, request, paused);
    return;
  }
  SetParameters(voice, request);
  if (voice.cue != request.cue) {
    voice.cue = request.cue;
    Seek(voice, request, paused);
  } else {
    FollowPause(voice, paused);
  }
}

void OpenAlAudioEngine::SetParameters(const Voice& voice, const VoiceRequest& request) const {
  alSourcef(voice.source, AL_GAIN, request.gain);
  alSourcef(voice.source, AL_PITCH, request.pitch);
  alSourcei(voice.source, AL_LOOPING, request.loop ? AL_TRUE : AL_FALSE);
  const glm::vec3& d = request.direction;
  // A positive blend also keeps the division for the radius below from dividing by zero.
  const bool placed = request.spatialBlend > 0.0f && glm::dot(d, d) > 0.0f;
  // OpenAL looks down -z where the game looks down +z. A voice one metre away in its direction
  // is as far as panning needs; a radius around the head spreads a partly flat sound.
  if (placed) {
    alSource3f(voice.source, AL_POSITION, d.x, d.y, -d.z);
  } else {
    alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  if (sourceRadius_) {
    const float blend = request.spatialBlend;
    // A blend of 1 gives radius 0, a point; 0.5 gives 1, reaching the head; 0.2 gives 4, nearly
    // flat. The cap takes over below a blend of about 0.001.
    const float radius = placed ? std::min((1.0f - blend) / blend, 1000.0f) : 0.0f;
    alSourcef(voice.source, AL_SOURCE_RADIUS, radius);
  }
}

void OpenAlAudioEngine::Seek(const Voice& voice, const VoiceRequest& request, bool paused) {
  ALint state = AL_INITIAL;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  // FollowPause leaves a stopped source alone, so without this rewind a voice that had run out
  // would stay silent on a new cue.
  if (state == AL_STOPPED) {
    alSourceRewind(voice.source);
  }
  // On a playing or paused source the jump is immediate; on a rewound one it waits for Play.
  // OpenAL refuses an offset at the very end, where a clip that does not loop may be parked.
  const double last = request.clip->Length() - 1.0 / request.clip->SampleRate();
  // The limit is one sample before the end: about 1.99998 for a two second clip at 44.1 kHz. The
  // clip must hold at least one sample, or the range would be upside down.
  alSourcef(voice.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(request.time, 0.0, last)));
  FollowPause(voice, paused);
}

// A voice started during a pause stays in the initial state, keeping its offset, and is first
// played by the call that finds the pause over.
void OpenAlAudioEngine::FollowPause(const Voice& voice, bool paused) {
  ALint state = AL_INITIAL;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) {
    alSourcePause(voice.source);
  } else if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) {
    // A voice that ran out by itself stays stopped: it is not started again.
    alSourcePlay(voice.source);
  }
}

// Buffers are keyed by the clip's address, which can be reused, so each entry also watches its
// clip without keeping it alive. Voices do keep theirs alive, so an expired entry is attached to
// no source.
ALuint OpenAlAudioEngine::BufferFor(const ClipRef& clip) {
  if (auto found = buffers_.find(clip.get()); found != buffers_.end()) {
    if (!found->second.clip.expired()) {
      return found->second.id;
    }
    // A new clip at the address of one that is gone.
    alDeleteBuffers(1, &found->second.id);
    buffers_.erase(found);
  }
  Buffer buffer{clip, 0};
  alGenBuffers(1, &buffer.id);
  const std::vector<float>& samples = clip->Samples();
  if (floatBuffers_) {
    alBufferData(buffer.id, AL_FORMAT_MONO_FLOAT32, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(float)), clip->SampleRate());
  } else {
    // Full scale maps to 32767 either way, and 0.5 becomes 16384. Samples must lie within [-1, 1]
    // to fit. OpenAL copies the data, so this vector may go afterwards.
    std::vector<ALshort> shorts(samples.size());
    std::transform(samples.begin(), samples.end(), shorts.begin(),
                   [](float s) { return static_cast<ALshort>(std::lround(s * 32767.0f)); });
    alBufferData(buffer.id, AL_FORMAT_MONO16, shorts.data(),
                 static_cast<ALsizei>(shorts.size() * sizeof(ALshort)), clip->SampleRate());
  }
  buffers_.emplace(clip.get(), buffer);
  return buffer.id;
}

// A buffer whose clip still lives is kept even when no voice plays it, which spares an upload next
// time.
void OpenAlAudioEngine::DropUnusedBuffers() {
  std::erase_if(buffers_, [](auto& entry) {
    if (!entry.second.clip.expired()) {
      return false;
    }
    alDeleteBuffers(1, &entry.second.id);
    return true;
  });
}

void OpenAlAudioEngine::ReportErrors() {
  // Read on every call, even after the one report, because OpenAL holds on to an error until it is
  // read.
  const ALenum error = alGetError();
  if (error != AL_NO_ERROR && !errorReported_) {
    errorReported_ = true;
    const ALchar* text = alGetString(error);
    Log::For("audio")->warn("OpenAL: {} (reported once)", text != nullptr ? text : "error");
  }
}

} // namespace citybus
