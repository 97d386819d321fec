#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

#include <string>

namespace citybus {

class AudioSource;

// The driving scene's sound controller: owns the scene's sources, applies the saved volumes
// and offers one operation per sound event. It switches between the sounds heard outside the
// bus and inside it as the camera moves.
class AudioManager : public Behaviour {
public:
  static inline AudioManager* instance = nullptr;

  // Bus-effect volume factors: inside the cab, outside.
  struct BusSoundFactor {
    float interior;
    float exterior;
  };
  static constexpr BusSoundFactor kHorn{0.2f, 0.5f};
  static constexpr BusSoundFactor kCollision{0.05f, 0.15f};
  static constexpr BusSoundFactor kIndicator{0.3f, 0.8f};
  static constexpr BusSoundFactor kReverse{0.2f, 0.3f};
  static constexpr BusSoundFactor kGearShift{0.12f, 0.08f};
  static constexpr BusSoundFactor kDoor{0.4f, 0.6f};
  static constexpr BusSoundFactor kBrake{0.07f, 0.11f};
  static constexpr BusSoundFactor kFootsteps{0.6f, 0.6f};
  static constexpr BusSoundFactor kBusStop{0.5f, 0.5f};
  static constexpr BusSoundFactor kPressureRelease{0.2f, 0.2f};

  AudioSource* Music = nullptr;
  AudioSource* EngineSound = nullptr;
  AudioSource* EngineInternalSound = nullptr;
  AudioSource* BrakeSound = nullptr;
  AudioSource* CollisionSound = nullptr;
  AudioSource* HornSound = nullptr;
  AudioSource* IndicatorSound = nullptr;
  AudioSource* GasFill = nullptr;
  AudioSource* BusStop = nullptr;
  AudioSource* InternalAmbient = nullptr;
  AudioSource* Ambient = nullptr;
  AudioSource* Footsteps = nullptr;
  AudioSource* Reverse = nullptr;
  AudioSource* DoorOpen = nullptr;
  AudioSource* PressureRelease = nullptr;
  AudioSource* gearShift = nullptr;
  AudioSource* uiSfx = nullptr;
  AudioSource* ButtonClick = nullptr;
  ClipRef LevelCompleted;
  ClipRef challengeComplete;

  float AmbientVol = 0.0f;
  float EngineVol = 0.0f;
  float BusVol = 0.0f;
  float musicVol = 0.0f;
  float ButtonVol = 0.0f;
  bool isReverseSoundOn = false;
  bool isIndicatorSoundOn = false;

  // Sources on children of `holder` with the library's driving clips, and the controller wired
  // to them: how the driving scene gets its sound. The street ambience follows the weather.
  static AudioManager& Build(SceneObject& holder, int weather);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void GetAudioSettings();
  void ApplyAllSoundSettings();
  void AdjustEngineSoundSettings();
  void AdjustAmbientSoundSettings();
  void AdjustButton_SoundSettings();
  void AdjustMusic_SoundSettings();
  void AdjustVolumes();
  void PlayMusic();
  void ActiveInternalAudio();
  void ActiveExternalAudio();
  void Engine(bool flag);
  void EngineInternal(bool flag);
  void ToggleMusic(bool flag);
  void ToggleHorn(bool flag);
  void Accident();
  void ToggleBrakeSound(bool flag);
  void SlowDownMusic();
  void HighUpMusic();
  void PlayButtonClick();
  void PlayUISFX(const std::string& soundName);
  void PlayGearShift();
  void BusStationSound();
  void ToggleFuelSound(bool flag);
  void ToggleReverseSound(bool flag);
  void ToggleAmbient(bool flag);
  void ToggleAmbientInternal(bool flag);
  void ToggleIndicatorSound(bool flag);
  void ToggleFootSteps(bool flag);
  void PlayDoorOpen();
  void PlayPressureRelease();

private:
  bool Allowed() const { return FXVolume != 0; }
  // Plays the source when effects are allowed; a missing source is skipped.
  void PlayIfAllowed(AudioSource* source);
  // Plays or stops a held sound; only starting depends on effects being allowed.
  void Hold(AudioSource* source, bool flag);
  void SetBusSoundVolumes(bool interior);

  // Effects are allowed while this is non-zero (the saved sound switch).
  int FXVolume = 0;
};

} // namespace citybus
