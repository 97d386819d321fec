/*
 * Turns one on/off flag into a global pause and a matching picture, the pause first so that a
 * missing picture cannot skip it.
 */
#include "menu/SoundSwitch.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace citybus {

void SoundSwitch::Apply(bool on, AudioSystem* audio, Image* soundImage) {
  if (audio != nullptr) {
    audio->SetPaused(!on);
  }
  if (soundImage == nullptr) {
    return;
  }
  soundImage->sprite = kSprite;
  soundImage->colour = on ? kOnColour : kOffColour;
  // Inactive labels are searched too, so a hidden caption also stays current.
  if (auto* caption = soundImage->Object().GetComponentInChildren<Label>(true)) {
    caption->text = on ? kOnText : kOffText;
  }
}

} // namespace citybus
