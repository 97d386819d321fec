/*
 * Applies music switches and levels to a source the caller passes in, keeping no state between
 * calls. Volumes are set in one step, without a fade.
 */
#include "audio/MusicControls.h"

#include "boot/SavedKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PreferenceStore.h"

namespace citybus {

void MusicControls::PlayMusic(AudioSource* music, const PreferenceStore& prefs) {
  if (music == nullptr) {
    return;
  }
  if (prefs.GetInt(SavedKeys::GameMusic, 0) == 0) {
    music->Pause();
    music->volume = 0.0f;
  } else {
    music->volume = 1.0f;
    music->Play();
  }
}

// Leaves the volume alone: after PlayMusic has put it at 0, turning the music on here starts it at
// 0.
void MusicControls::ToggleMusic(AudioSource* music, bool flag) {
  if (music == nullptr) {
    return;
  }
  if (flag) {
    music->Play();
  } else {
    music->Stop();
  }
}

void MusicControls::SlowDownMusic(AudioSource* music) {
  if (music != nullptr) {
    music->volume = kLowVolume;
  }
}

void MusicControls::HighUpMusic(AudioSource* music) {
  if (music != nullptr) {
    music->volume = kHighVolume;
  }
}

} // namespace citybus
