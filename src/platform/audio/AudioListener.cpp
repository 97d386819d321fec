/*
 * Joins the listener to the audio system on entering the world and takes it out on leaving or on
 * destruction, whichever comes first.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace citybus {

AudioListener::~AudioListener() {
  if (system_ != nullptr) {
    system_->Unregister(*this);
  }
}

void AudioListener::OnEnterWorld() {
  if (AudioSystem* system = GetEngine().Services().audio) {
    system->Register(*this);
  }
}

void AudioListener::OnLeaveWorld() {
  if (system_ != nullptr) {
    system_->Unregister(*this);
  }
}

} // namespace citybus
