#pragma once

#include <glm/glm.hpp>

namespace citybus {

class AudioSystem;
class Image;

// The menu's sound on/off switch: all sound is held by the global pause while it is off, and
// its picture says which way it is (a green speaker dot for on, a grey one for off, and the
// words on a label under it, if it has one).
class SoundSwitch {
public:
  static constexpr const char* kSprite = "circle";
  static constexpr glm::vec4 kOnColour{0.16f, 0.7f, 0.32f, 1.0f};
  static constexpr glm::vec4 kOffColour{0.45f, 0.47f, 0.5f, 1.0f};
  static constexpr const char* kOnText = "Sound on";
  static constexpr const char* kOffText = "Sound off";

  // Either may be missing (no sound device, no picture); the other is still set.
  static void Apply(bool on, AudioSystem* audio, Image* soundImage);
};

} // namespace citybus
