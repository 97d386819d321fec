#pragma once

#include "platform/core/FrameHooks.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace citybus {

// The game's window with an OpenGL 3.3 core context; it clears and presents every frame.
class Window : public FramePresenter {
public:
  // Throws std::runtime_error with a one-line reason when there is no display or no GL 3.3.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Present() override;

private:
  Window(SDL_Window* window, void* context) : window_(window), context_(context) {}
  SDL_Window* window_;
  void* context_;
};

} // namespace citybus
