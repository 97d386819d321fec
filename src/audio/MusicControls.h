#pragma once

namespace citybus {

class AudioSource;
class PreferenceStore;

// The music operations both scenes' sound controllers offer, in one place. A missing source
// is skipped.
class MusicControls {
public:
  static constexpr float kLowVolume = 0.2f;
  static constexpr float kHighVolume = 0.5f;

  // With the music switch "GameMusic" off (absent counts as off) the music pauses at volume 0;
  // otherwise it plays at full volume.
  static void PlayMusic(AudioSource* music, const PreferenceStore& prefs);
  static void ToggleMusic(AudioSource* music, bool flag);
  static void SlowDownMusic(AudioSource* music);
  static void HighUpMusic(AudioSource* music);
};

} // namespace citybus
