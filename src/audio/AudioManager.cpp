/*
 * Turns saved volumes and game events into changes on the scene's audio sources. Start reads the
 * effect switch and the saved levels into fields, then scales each level by a fixed share into its
 * source. Event methods go through PlayIfAllowed for one-shot sounds and Hold for lasting ones,
 * and both look at the effect switch before starting anything. Moving the camera in or out of the
 * bus swaps the engine and ambient sources and rescales the bus effects. A source left null is
 * skipped throughout.
 */
#include "audio/AudioManager.h"

#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "platform/audio/AudioSource.h"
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

} // namespace

void AudioManager::Awake() {
  instance = this;
}

void AudioManager::OnDestroy() {
  // Awake of a newer manager may already have taken the pointer; then it must stay.
  if (instance == this) {
    instance = nullptr;
  }
}

void AudioManager::Start() {
  FXVolume = Prefs().GetInt(SavedKeys::SoundEnabled);
  // The levels have to be read before they are applied: the fields start at 0, so the other order
  // would silence the sources.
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

// Bus effects are left out because their level also depends on where the camera is;
// SetBusSoundVolumes handles them.
void AudioManager::ApplyAllSoundSettings() {
  AdjustEngineSoundSettings();
  AdjustAmbientSoundSettings();
  AdjustButton_SoundSettings();
  AdjustMusic_SoundSettings();
}

void AudioManager::AdjustEngineSoundSettings() {
  // The outside engine gets the larger share: a saved level of 0.8 gives 0.52 outside and 0.28
  // inside.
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

// Changes the fields only. The effect switch counts from the next sound on, while the music source
// keeps its volume until AdjustMusic_SoundSettings runs.
void AudioManager::AdjustVolumes() {
  musicVol = static_cast<float>(Prefs().GetInt(SavedKeys::GameMusic, 1));
  FXVolume = Prefs().GetInt(SavedKeys::GameFX, 1);
}

void AudioManager::PlayMusic() {
  if (Music == nullptr) {
    return;
  }
  // A switch that was never saved counts as off here. Both branches write the volume directly,
  // replacing the level that came from musicVol.
  if (Prefs().GetInt(SavedKeys::GameMusic, 0) == 0) {
    Music->Pause();
    Music->volume = 0.0f;
  } else {
    Music->volume = 1.0f;
    Music->Play();
  }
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
  // Stopping ignores the effect switch, so a sound that began before effects were turned off can
  // still be ended.
  if (!flag) {
    source->Stop();
  } else if (Allowed() && !source->IsPlaying()) {
    // A held sound already sounding goes on rather than starting over.
    source->Play();
  }
}

void AudioManager::SetBusSoundVolumes(bool interior) {
  // Each source is paired with its two factors, so one loop serves both views. With BusVol 0.5 the
  // horn gets 0.1 inside and 0.25 outside. The fuel sound is not in the table and keeps its own
  // volume.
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

// The order of the two engine calls decides the music level, as each one sets it: Engine(false)
// raises it to 0.5, then EngineInternal(true) lowers it to 0.2, which stays.
void AudioManager::ActiveInternalAudio() {
  Engine(false);
  EngineInternal(true);
  Stop(Ambient);
  ToggleAmbientInternal(true);
  SetBusSoundVolumes(true);
}

// Here the last engine call is the one that turns off, so the music ends at 0.5 after passing
// through 0.2.
void AudioManager::ActiveExternalAudio() {
  Engine(true);
  EngineInternal(false);
  ToggleAmbient(true);
  Stop(InternalAmbient);
  SetBusSoundVolumes(false);
}

// The music level changes even with effects off; only the engine source depends on the switch.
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
  if (Music == nullptr) {
    return;
  }
  if (flag) {
    Music->Play();
  } else {
    Music->Stop();
  }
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
  SetVolume(Music, 0.2f);
}
void AudioManager::HighUpMusic() {
  SetVolume(Music, 0.5f);
}
void AudioManager::PlayButtonClick() {
  PlayIfAllowed(ButtonClick);
}

void AudioManager::PlayUISFX(const std::string& soundName) {
  if (!Allowed() || uiSfx == nullptr) {
    return;
  }
  // All stings share one source, so a new one replaces the clip of the one before. An unknown name
  // or an unset clip gives null and leaves the source as it was.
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
