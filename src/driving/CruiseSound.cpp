/*
 * Starts the cruise's sounds once, provided an AudioManager instance exists when Start runs.
 */
#include "driving/CruiseSound.h"

#include "audio/AudioManager.h"

namespace citybus {

void CruiseSound::Start() {
  AudioManager* audio = AudioManager::instance;
  if (audio == nullptr) {
    return;
  }
  audio->ActiveExternalAudio();
  audio->Engine(true);
  audio->ToggleAmbient(true);
}

} // namespace citybus
