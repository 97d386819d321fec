/*
 * Builds the menu's audio sources and drives them from saved settings and interface events. Build
 * creates the sources under the holder and wires them to a manager on the holder itself. Start
 * then reads the switches and levels and sets the volumes. After that, clicks, stings and the
 * shuffle start only while FXVolume is non-zero, whereas the music methods do not look at it.
 */
#include "audio/MenuAudioManager.h"

#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"

#include <utility>

namespace citybus {
namespace {

constexpr float kClickShare = 0.6f;
constexpr float kQuietClickShare = 0.2f;

void SetVolume(AudioSource* source, float volume) {
  if (source != nullptr) {
    source->volume = volume;
  }
}

// Each source gets a child object of its own under the holder. A null clip name makes a source
// with no sound yet, for a caller that assigns clips later.
AudioSource& AddSource(SceneObject& holder, const std::string& name, const char* clip,
                       bool loop = false) {
  SceneObject& object = holder.GetScene().CreateObject(name, &holder);
  ClipRef sound = clip != nullptr ? ClipLibrary::Get(clip) : nullptr;
  return object.AddComponent<AudioSource>(std::move(sound), loop);
}

} // namespace

MenuAudioManager& MenuAudioManager::Build(SceneObject& holder) {
  AudioSource& music = AddSource(holder, "Music", "MenuMusic", true);
  // The menu music starts as soon as the menu is in the world; nothing else starts it.
  music.playOnAwake = true;
  // Has no clip of its own: PlayUISFX puts one in before each play.
  AudioSource& sfx = AddSource(holder, "uiSfx", nullptr);
  AudioSource& click = AddSource(holder, "ButtonClick", "ButtonClick");
  AudioSource& shuffle = AddSource(holder, "shufflingCards", "CardShuffle", true);
  AudioSource& block = AddSource(holder, "blockClick", "LockedClick");

  // The fields are filled after the component is added. Awake uses none of them, but Start sets
  // volumes through them and would skip a source that is still null.
  auto& manager = holder.AddComponent<MenuAudioManager>();
  manager.Music = &music;
  manager.uiSfx = &sfx;
  manager.ButtonClick = &click;
  manager.shufflingCards = &shuffle;
  manager.blockClick = &block;
  manager.busSelection = ClipLibrary::Get("BusSelect");
  manager.levelSelection = ClipLibrary::Get("LevelSelect");
  manager.modeSelection = ClipLibrary::Get("ModeSelect");
  manager.notifier = ClipLibrary::Get("Notifier");
  manager.upgradeButton = ClipLibrary::Get("Upgrade");
  manager.ModeOpenSFX = ClipLibrary::Get("ModeOpen");
  return manager;
}

void MenuAudioManager::Awake() {
  instance = this;
}

void MenuAudioManager::OnDestroy() {
  // Clears the pointer only if it is still this manager's, so one that has since taken over stays
  // reachable.
  if (instance == this) {
    instance = nullptr;
  }
}

void MenuAudioManager::Start() {
  // Both reads come before the two Adjust calls, which multiply or copy the levels that
  // GetAudioSettings fills in.
  AdjustVolumes();
  GetAudioSettings();
  AdjustButton_SoundSettings();
  AdjustMusic_SoundSettings();
}

void MenuAudioManager::AdjustVolumes() {
  PreferenceStore& prefs = Prefs();
  // The presence of the music switch decides for both: without it GameFX is not read, and music
  // and effects both count as on.
  if (prefs.HasKey(SavedKeys::GameMusic)) {
    MusicVolume = prefs.GetInt(SavedKeys::GameMusic, 1);
    FXVolume = prefs.GetInt(SavedKeys::GameFX, 1);
  } else {
    MusicVolume = 1;
    FXVolume = 1;
  }
}

void MenuAudioManager::GetAudioSettings() {
  musicVol = SavedValues::Volume(Prefs(), SavedKeys::MusicVol);
  ButtonVol = SavedValues::Volume(Prefs(), SavedKeys::ButtonVol);
}

void MenuAudioManager::ApplyAllSoundSettings() {
  AdjustButton_SoundSettings();
  AdjustMusic_SoundSettings();
}

void MenuAudioManager::AdjustButton_SoundSettings() {
  // The plain click is three times as loud as the other two: with ButtonVol 0.5 it gets 0.3, the
  // shuffle and the blocked click 0.1 each.
  SetVolume(ButtonClick, ButtonVol * kClickShare);
  SetVolume(shufflingCards, ButtonVol * kQuietClickShare);
  SetVolume(blockClick, ButtonVol * kQuietClickShare);
}

void MenuAudioManager::AdjustMusic_SoundSettings() {
  SetVolume(Music, musicVol);
}

void MenuAudioManager::PlayMusic() {
  if (Music == nullptr) {
    return;
  }
  // A missing switch counts as off here. The volume becomes 0 or 1 whatever musicVol holds, until
  // AdjustMusic_SoundSettings sets it again.
  if (Prefs().GetInt(SavedKeys::GameMusic, 0) == 0) {
    Music->Pause();
    Music->volume = 0.0f;
  } else {
    Music->volume = 1.0f;
    Music->Play();
  }
}

void MenuAudioManager::ToggleMusic(bool flag) {
  if (Music == nullptr) {
    return;
  }
  if (flag) {
    Music->Play();
  } else {
    Music->Stop();
  }
}

// The level is fixed and not a share of musicVol, so a player's quieter setting is replaced too.
void MenuAudioManager::SlowDownMusic() {
  SetVolume(Music, 0.2f);
}

void MenuAudioManager::HighUpMusic() {
  SetVolume(Music, 0.5f);
}

void MenuAudioManager::PlayButtonClick() {
  if (ButtonClick != nullptr && Allowed()) {
    ButtonClick->Play();
  }
}

void MenuAudioManager::PlayUISFX(const std::string& soundName) {
  if (!Allowed() || uiSfx == nullptr) {
    return;
  }
  // Pointers to the clip fields keep the table from copying clip references on each call. The
  // names are compared as text and must match exactly, including case.
  const std::pair<const char*, const ClipRef*> effects[] = {
      {"busSelection", &busSelection},   {"levelSelection", &levelSelection},
      {"modeSelection", &modeSelection}, {"notifier", &notifier},
      {"upgradeButton", &upgradeButton}, {"ModeOpenSFX", &ModeOpenSFX}};
  for (const auto& [name, clip] : effects) {
    // A known name whose clip is unset runs on to the end of the table, so nothing plays and the
    // source keeps its last clip.
    if (soundName == name && *clip != nullptr) {
      uiSfx->clip = *clip;
      uiSfx->loop = false;
      uiSfx->Play();
      return;
    }
  }
}

void MenuAudioManager::PlayBlockClick() {
  if (blockClick != nullptr && Allowed()) {
    blockClick->Play();
  }
}

void MenuAudioManager::Toggleshufflecard(bool flag) {
  if (shufflingCards == nullptr) {
    return;
  }
  // Stopping works with effects off as well, so the looping shuffle cannot be left running by the
  // switch.
  if (!flag) {
    shufflingCards->Stop();
  } else if (Allowed() && !shufflingCards->IsPlaying()) {
    // A shuffle already sounding goes on rather than starting over.
    shufflingCards->Play();
  }
}

} // namespace citybus
