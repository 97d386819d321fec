/*
 * Works from SDL_VIDEODRIVER, WAYLAND_DISPLAY and DISPLAY, treating an unset variable like an
 * empty one; Describe names the first that is set, in that order.
 */
#include "app/DisplayTarget.h"

#include <SDL.h>
#include <cstdlib>

namespace citybus {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

} // namespace

std::string DisplayTarget::Describe() {
  const std::string driver = Variable("SDL_VIDEODRIVER");
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  const std::string x11 = Variable("DISPLAY");
  if (!driver.empty()) {
    return "SDL's " + driver + " video driver";
  }
  if (!wayland.empty()) {
    return "the Wayland display " + wayland + (x11.empty() ? "" : " (or the display " + x11 + ")");
  }
  if (!x11.empty()) {
    return "the display " + x11;
  }
  return "";
}

void DisplayTarget::SkipAbsentWayland() {
  if (Variable("SDL_VIDEODRIVER").empty() && Variable("WAYLAND_DISPLAY").empty() &&
      !Variable("DISPLAY").empty()) {
    // SDL reads this hint when its video subsystem starts, so the call has to come before that to
    // have an effect.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

} // namespace citybus
