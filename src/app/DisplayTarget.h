#pragma once

#include <string>

namespace citybus {

// The display the game's window is to open on, named as the environment names it, so that a
// window that cannot open says where it tried.
class DisplayTarget {
public:
  // "the display :0", "the Wayland display wayland-0", or empty when none is named.
  static std::string Describe();
  // With no Wayland display named, SDL would still probe for one, and the Wayland library then
  // prints a line about XDG_RUNTIME_DIR that has nothing to do with the display the player has;
  // so unless a video driver was chosen, only X11 is tried.
  static void SkipAbsentWayland();
};

} // namespace citybus
