#pragma once

#include "platform/core/FrameHooks.h"
#include "platform/render/Bitmap.h"
#include "platform/render/FrameStats.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace citybus {

class Renderer;
class RenderWorld;

// The game's window with an OpenGL 3.3 core context. Every frame Present draws the world's
// enabled cameras, then the overlay (the interface), then the statistics line if it is shown,
// then writes any screenshot asked for, and swaps.
class Window : public FramePresenter {
public:
  // Throws std::runtime_error with a one-line reason when there is no display, no GL 3.3 or a
  // shader that does not build.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The world to draw (nullptr: the screen is cleared to dark blue).
  void SetWorld(RenderWorld* world) { world_ = world; }
  // Called after the 3D with the drawable size, in the state Renderer::PrepareOverlay sets:
  // depth test and culling off, alpha blending on, no program bound.
  void SetOverlay(std::function<void(glm::ivec2 drawableSize)> overlay);
  // The same, for an overlay that adds its own draw calls and triangles to the frame's counts.
  void SetCountedOverlay(std::function<void(glm::ivec2 drawableSize, FrameStats& stats)> overlay);
  // Told about every frame once it is shown (nullptr: nobody).
  void SetFrameListener(std::function<void(const FrameStats&)> listener);
  // Written as PNG by the next Present, just before the swap. A failure is logged, never thrown.
  void SaveScreenshot(const std::filesystem::path& path);
  // The next Present keeps a copy of its frame (as a screenshot would see it) for TakeCapture.
  void RequestCapture() { captureRequested_ = true; }
  std::optional<Bitmap> TakeCapture();

  // Makes this window's GL context the current one (Present does so itself).
  void MakeCurrent();
  void SetVsync(bool on);
  glm::ivec2 DrawableSize() const;
  // GL_RENDERER of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& RendererName() const { return rendererName_; }
  void Present() override;

private:
  Window(SDL_Window* window, void* context);
  Bitmap ReadFrame(glm::ivec2 size) const;
  void ServiceCaptures(glm::ivec2 size);

  SDL_Window* window_;
  void* context_;
  std::unique_ptr<Renderer> renderer_;
  std::string rendererName_;
  RenderWorld* world_ = nullptr;
  std::function<void(glm::ivec2, FrameStats&)> overlay_;
  std::function<void(const FrameStats&)> frameListener_;
  std::optional<std::filesystem::path> screenshot_;
  bool captureRequested_ = false;
  std::optional<Bitmap> capture_;
  std::optional<std::chrono::steady_clock::time_point> lastPresent_;
  // The game thread's CPU clock when the last present ended.
  std::optional<double> lastPresentCpuMs_;
};

} // namespace citybus
