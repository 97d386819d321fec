#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

#include <string>

namespace citybus {

class AudioSource;

// The menu scene's sound controller: its music, the clicks of its controls, the shuffle of the
// panels and the short interface stings. The settings panel turns its music up and down live.
class MenuAudioManager : public Behaviour {
public:
  static inline MenuAudioManager* instance = nullptr;

  AudioSource* Music = nullptr;
  AudioSource* uiSfx = nullptr;
  AudioSource* ButtonClick = nullptr;
  AudioSource* shufflingCards = nullptr;
  AudioSource* blockClick = nullptr;
  ClipRef busSelection;
  ClipRef levelSelection;
  ClipRef modeSelection;
  ClipRef notifier;
  ClipRef upgradeButton;
  ClipRef ModeOpenSFX;

  int MusicVolume = 1; // the music switch; not used further
  int FXVolume = 1;    // sound effects allowed when non-zero
  float musicVol = 0.0f;
  float ButtonVol = 0.0f;

  // Sources on children of `holder` with the library's menu clips, and the controller wired to
  // them: how the menu scene gets its sound.
  static MenuAudioManager& Build(SceneObject& holder);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void AdjustVolumes();
  void GetAudioSettings();
  void ApplyAllSoundSettings();
  void AdjustButton_SoundSettings();
  void AdjustMusic_SoundSettings();
  void PlayMusic();
  void ToggleMusic(bool flag);
  void SlowDownMusic();
  void HighUpMusic();
  void PlayButtonClick();
  void PlayUISFX(const std::string& soundName);
  void PlayBlockClick();
  void Toggleshufflecard(bool flag);

private:
  bool Allowed() const { return FXVolume != 0; }
};

} // namespace citybus
