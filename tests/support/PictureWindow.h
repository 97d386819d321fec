#pragma once

#include "platform/render/Bitmap.h"
#include "platform/render/Window.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <memory>
#include <optional>
#include <string>

namespace citybus::testing {

// An off-screen window with a real GL context, for tests that look at what a scene draws at a
// player's screen size. Open() gives nullptr (and why in `whyNot`) where there is no GL.
class PictureWindow {
public:
  static std::unique_ptr<Window> Open(int width, int height, std::string& whyNot) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    const std::optional<std::string> kept =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    // Only for this window: other tests start the program and expect the real environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<Window> window;
    try {
      window = Window::Open("picture test", width, height);
      window->SetVsync(false);
      KeepGlDriverLoaded();
    } catch (const std::exception& e) {
      whyNot = e.what();
    }
    kept ? setenv("SDL_VIDEODRIVER", kept->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    return window;
  }

  // Presents a frame and returns what it showed.
  static std::optional<Bitmap> Frame(Window& window) {
    window.RequestCapture();
    window.Present();
    return window.TakeCapture();
  }

  // Keeps the picture where CITYBUS_PICTURE_DIR says, for a person to look at.
  static void Keep(const Bitmap& frame, const std::string& name) {
    const char* folder = std::getenv("CITYBUS_PICTURE_DIR");
    if (folder == nullptr || *folder == '\0') {
      return;
    }
    std::string error;
    frame.SavePng(std::filesystem::path(folder) / name, error);
  }

private:
  // Mesa's GL driver keeps a little memory for the life of the process; unloaded with the last
  // window, that memory would look leaked to the leak checker. Pinned, it stays reachable.
  static void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
          const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
          if (name.find("/dri/") != std::string::npos) {
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
          }
          return 0;
        },
        nullptr);
  }
};

} // namespace citybus::testing
