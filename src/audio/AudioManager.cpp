#include "audio/AudioManager.h"

#include "audio/MusicControls.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"

namespace citybus {
namespace {

void SetVolume(AudioSource* source, float volume) {
  if (source != nullptr) {
    source->volume = volume;
  }
}

void Stop(AudioSource* source) {
  if (source != nullptr) {
    source->Stop();
  }
}

AudioSource* AddSource(SceneObject& holder, const std::string& name, const char* clip, bool loop) {
  SceneObject& object = holder.GetScene().CreateObject(name, &holder);
  ClipRef sound = clip != nullptr ? ClipLibrary::Get(clip) : nullptr;
  return &object.AddComponent<AudioSource>(std::move(sound), loop);
}

} // namespace

AudioManager& AudioManager::Build(SceneObject& holder, int weather) {
  auto& m = holder.AddComponent<AudioManager>();
  const struct {
    AudioSource* AudioManager::*source;
    const char* name;
    const char* clip;
    bool loop;
  } sources[] = {
      {&AudioManager::Music, "Music", "DrivingMusic", true},
      {&AudioManager::EngineSound, "EngineSound", "EngineExterior", true},
      {&AudioManager::EngineInternalSound, "EngineInternalSound", "EngineInterior", true},
      {&AudioManager::BrakeSound, "BrakeSound", "BrakeHiss", true},
      {&AudioManager::CollisionSound, "CollisionSound", "CollisionCrunch", false},
      {&AudioManager::HornSound, "HornSound", "Horn", true},
      {&AudioManager::IndicatorSound, "IndicatorSound", "IndicatorTick", true},
      {&AudioManager::GasFill, "GasFill", "FuelPump", true},
      {&AudioManager::BusStop, "BusStop", "StopChime", false},
      {&AudioManager::InternalAmbient, "InternalAmbient", "StreetInside", true},
      {&AudioManager::Ambient, "Ambient", "StreetOutside", true},
      {&AudioManager::Footsteps, "Footsteps", "Footsteps", true},
      {&AudioManager::Reverse, "Reverse", "ReverseBeeper", true},
      {&AudioManager::DoorOpen, "DoorOpen", "DoorOpen", false},
      {&AudioManager::PressureRelease, "PressureRelease", "AirRelease", false},
      {&AudioManager::gearShift, "gearShift", "GearShift", false},
      {&AudioManager::uiSfx, "uiSfx", nullptr, false},
      {&AudioManager::ButtonClick, "ButtonClick", "ButtonClick", false}};
  for (const auto& entry : sources) {
    m.*entry.source = AddSource(holder, entry.name, entry.clip, entry.loop);
  }
  m.LevelCompleted = ClipLibrary::Get("LevelCompleted");
  m.challengeComplete = ClipLibrary::Get("ChallengeComplete");
  // Night streets are quieter and lower; snow muffles them further.
  const float streetPitch = weather == 2 ? 0.8f : (weather == 1 ? 0.9f : 1.0f);
  m.Ambient->pitch = streetPitch;
  m.InternalAmbient->pitch = streetPitch;
  return m;
}

void AudioManager::Awake() {
  instance = this;
}

void AudioManager::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}

void AudioManager::Start() {
  FXVolume = Prefs().GetInt(SavedKeys::SoundEnabled);
  GetAudioSettings();
  ApplyAllSoundSettings();
}

void AudioManager::GetAudioSettings() {
  PreferenceStore& prefs = Prefs();
  // Never louder than full, and a saved infinity is not silence.
  musicVol = SavedValues::Volume(prefs, SavedKeys::MusicVol);
  AmbientVol = SavedValues::Volume(prefs, SavedKeys::AmbientVol);
  EngineVol = SavedValues::Volume(prefs, SavedKeys::EngineVol);
  ButtonVol = SavedValues::Volume(prefs, SavedKeys::ButtonVol);
  BusVol = SavedValues::Volume(prefs, SavedKeys::BusFxVol);
}

void AudioManager::ApplyAllSoundSettings() {
  AdjustEngineSoundSettings();
  AdjustAmbientSoundSettings();
  AdjustButton_SoundSettings();
  AdjustMusic_SoundSettings();
}

void AudioManager::AdjustEngineSoundSettings() {
  SetVolume(EngineSound, EngineVol * 0.65f);
  SetVolume(EngineInternalSound, EngineVol * 0.35f);
}

void AudioManager::AdjustAmbientSoundSettings() {
  SetVolume(Ambient, AmbientVol * 0.5f);
  SetVolume(InternalAmbient, AmbientVol * 0.5f);
}

void AudioManager::AdjustButton_SoundSettings() {
  SetVolume(ButtonClick, ButtonVol * 0.6f);
}

void AudioManager::AdjustMusic_SoundSettings() {
  SetVolume(Music, musicVol);
}

void AudioManager::AdjustVolumes() {
  musicVol = static_cast<float>(Prefs().GetInt(SavedKeys::GameMusic, 1));
  FXVolume = Prefs().GetInt(SavedKeys::GameFX, 1);
}

void AudioManager::PlayMusic() {
  MusicControls::PlayMusic(Music, Prefs());
}

void AudioManager::PlayIfAllowed(AudioSource* source) {
  if (source != nullptr && Allowed()) {
    source->Play();
  }
}

void AudioManager::Hold(AudioSource* source, bool flag) {
  if (source == nullptr) {
    return;
  }
  if (!flag) {
    source->Stop();
  } else if (Allowed() && !source->IsPlaying()) {
    // A held sound already sounding goes on rather than starting over.
    source->Play();
  }
}

void AudioManager::SetBusSoundVolumes(bool interior) {
  const std::pair<AudioSource*, BusSoundFactor> table[] = {
      {HornSound, kHorn},           {CollisionSound, kCollision},
      {IndicatorSound, kIndicator}, {Reverse, kReverse},
      {gearShift, kGearShift},      {DoorOpen, kDoor},
      {BrakeSound, kBrake},         {Footsteps, kFootsteps},
      {BusStop, kBusStop},          {PressureRelease, kPressureRelease}};
  for (const auto& [source, factor] : table) {
    SetVolume(source, BusVol * (interior ? factor.interior : factor.exterior));
  }
}

void AudioManager::ActiveInternalAudio() {
  Engine(false);
  EngineInternal(true);
  Stop(Ambient);
  ToggleAmbientInternal(true);
  SetBusSoundVolumes(true);
}

void AudioManager::ActiveExternalAudio() {
  Engine(true);
  EngineInternal(false);
  ToggleAmbient(true);
  Stop(InternalAmbient);
  SetBusSoundVolumes(false);
}

void AudioManager::Engine(bool flag) {
  if (flag) {
    SlowDownMusic();
    Hold(EngineSound, true);
  } else {
    HighUpMusic();
    if (Allowed()) {
      Stop(EngineSound);
    }
  }
}

void AudioManager::EngineInternal(bool flag) {
  if (flag) {
    SlowDownMusic();
    Hold(EngineInternalSound, true);
  } else {
    HighUpMusic();
    if (Allowed()) {
      Stop(EngineInternalSound);
    }
  }
}

void AudioManager::ToggleMusic(bool flag) {
  MusicControls::ToggleMusic(Music, flag);
}

void AudioManager::ToggleHorn(bool flag) {
  if (HornSound == nullptr) {
    return;
  }
  // The horn sounds whatever the effect switch: the listener pause silences it.
  if (flag) {
    HornSound->Play();
  } else {
    HornSound->Stop();
  }
}

void AudioManager::Accident() {
  PlayIfAllowed(CollisionSound);
}
void AudioManager::ToggleBrakeSound(bool flag) {
  Hold(BrakeSound, flag);
}
void AudioManager::SlowDownMusic() {
  MusicControls::SlowDownMusic(Music);
}
void AudioManager::HighUpMusic() {
  MusicControls::HighUpMusic(Music);
}
void AudioManager::PlayButtonClick() {
  PlayIfAllowed(ButtonClick);
}

void AudioManager::PlayUISFX(const std::string& soundName) {
  if (!Allowed() || uiSfx == nullptr) {
    return;
  }
  const ClipRef clip = soundName == "LevelCompleted"      ? LevelCompleted
                       : soundName == "challengeComplete" ? challengeComplete
                                                          : nullptr;
  if (clip != nullptr) {
    uiSfx->clip = clip;
    uiSfx->loop = false;
    uiSfx->Play();
  }
}

void AudioManager::PlayGearShift() {
  PlayIfAllowed(gearShift);
}
void AudioManager::BusStationSound() {
  PlayIfAllowed(BusStop);
}
void AudioManager::ToggleFuelSound(bool flag) {
  Hold(GasFill, flag);
}
void AudioManager::ToggleReverseSound(bool flag) {
  Hold(Reverse, flag);
}
void AudioManager::ToggleAmbient(bool flag) {
  Hold(Ambient, flag);
}
void AudioManager::ToggleAmbientInternal(bool flag) {
  Hold(InternalAmbient, flag);
}
void AudioManager::ToggleIndicatorSound(bool flag) {
  Hold(IndicatorSound, flag);
}
void AudioManager::ToggleFootSteps(bool flag) {
  Hold(Footsteps, flag);
}
void AudioManager::PlayDoorOpen() {
  PlayIfAllowed(DoorOpen);
}
void AudioManager::PlayPressureRelease() {
  PlayIfAllowed(PressureRelease);
}

} // namespace citybus
