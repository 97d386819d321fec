#include "platform/render/Window.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <stdexcept>

namespace citybus {

namespace {

constexpr const char* kNoDisplay = "no display available";
constexpr const char* kHeadlessHint = "run with --headless to play without a window";

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// SDL falls back to drawing off screen when there is no display; a player would see nothing,
// so that counts as no display unless it was asked for.
void RequireDisplay() {
  const bool driverChosen = EnvironmentSet("SDL_VIDEODRIVER");
  if (!driverChosen && !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY")) {
    throw std::runtime_error(std::string(kNoDisplay) +
                             " (neither DISPLAY nor WAYLAND_DISPLAY is set); " + kHeadlessHint);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string(kNoDisplay) + " (" + SDL_GetError() + "); " +
                             kHeadlessHint);
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string(kNoDisplay) + " (only SDL's " + driver + " driver); " +
                             kHeadlessHint);
  }
}

} // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
  RequireDisplay();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window (" + reason + ")");
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no OpenGL 3.3 core context (" + reason + ")");
  }
  SDL_GL_SetSwapInterval(1);
  Log::For("render")->info("window {}x{}, OpenGL {} on {}", width, height,
                           reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Present() {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(0.09f, 0.13f, 0.20f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window_);
}

} // namespace citybus
