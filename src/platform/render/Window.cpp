/*
 * Opens an SDL window with a GL context, runs frames through it and copies finished ones out on
 * request. Open takes the steps that can fail and releases what it had acquired when one does.
 * Present then drives each frame: world, overlay, statistics, captures, swap and timings, in that
 * order. Screenshot and capture requests only set state, which the next Present works off and
 * clears.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <stdexcept>

namespace citybus {

namespace {

constexpr const char* kNoDisplay = "no display available";
constexpr const char* kHeadlessHint = "run with --headless to play without a window";

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as not set.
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
  // Held as a string of its own because the message is put together after SDL's video has been
  // shut down.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string(kNoDisplay) + " (only SDL's " + driver + " driver); " +
                             kHeadlessHint);
  }
}

double MillisecondsBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The calling thread's CPU time: the game's own work, without the driver's helper threads.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
  RequireDisplay();
  // SDL reads these attributes while creating the window and its context, so they have to be set
  // before either exists.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Multisampling happens in the renderer's own target, so it can change while running.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    // Fetched before the clean-up, whose own SDL calls could replace the error text.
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
  // Owns the window and the context from here on, so the destructor takes over the clean-up done
  // by hand above. Plain new is needed because make_unique cannot reach the private constructor.
  std::unique_ptr<Window> opened(new Window(window, context));
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  opened->rendererName_ = rendererName != nullptr ? rendererName : "";
  // If the renderer cannot start, the window closes again on the way out.
  opened->renderer_ = std::make_unique<Renderer>();
  return opened;
}

Window::Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

Window::~Window() {
  // GL objects can only be deleted while their context is current, so the renderer goes first,
  // then the context, then the window it draws to.
  MakeCurrent();
  renderer_.reset();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetOverlay(std::function<void(glm::ivec2)> overlay) {
  // An empty function has to stay empty: wrapped in the lambda below it would look set, and
  // Present would throw std::bad_function_call on calling it.
  if (!overlay) {
    overlay_ = {};
    return;
  }
  overlay_ = [draw = std::move(overlay)](glm::ivec2 size, FrameStats&) { draw(size); };
}

void Window::SetCountedOverlay(std::function<void(glm::ivec2, FrameStats&)> overlay) {
  overlay_ = std::move(overlay);
}

void Window::SetFrameListener(std::function<void(const FrameStats&)> listener) {
  frameListener_ = std::move(listener);
}

void Window::SaveScreenshot(const std::filesystem::path& path) {
  screenshot_ = path;
}

std::optional<Bitmap> Window::TakeCapture() {
  std::optional<Bitmap> taken = std::move(capture_);
  // A moved-from optional still holds a value, so without the reset a second call would hand out a
  // moved-from bitmap instead of nothing.
  capture_.reset();
  return taken;
}

void Window::MakeCurrent() {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    Log::For("render")->error("cannot make the window's GL context current ({})", SDL_GetError());
  }
}

void Window::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    Log::For("render")->warn("cannot turn vsync {} ({})", on ? "on" : "off", SDL_GetError());
  }
}

glm::ivec2 Window::DrawableSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  // At least 1 by 1, so that dividing by a side or sizing a bitmap from it works even when SDL
  // reports 0.
  return {std::max(width, 1), std::max(height, 1)};
}

void Window::Present() {
  const auto start = std::chrono::steady_clock::now();
  const double startCpuMs = ThreadCpuMs();
  // Another window's context (a tool, a test) may have been made current since the last frame.
  MakeCurrent();
  const glm::ivec2 size = DrawableSize();
  FrameStats stats;
  if (world_ != nullptr) {
    world_->SetScreenSize(size);
    renderer_->DrawWorld(*world_, size, stats);
  } else {
    renderer_->ClearScreen(size);
  }
  renderer_->PrepareOverlay(size);
  if (overlay_) {
    overlay_(size, stats);
  }
  if (world_ != nullptr && world_->StatsShown()) {
    // Set up again because the overlay callback may have left GL in another state.
    renderer_->PrepareOverlay(size);
    // Shows an already recorded frame, as this one's full time is known only after the swap.
    renderer_->DrawStats(world_->LastFrameStats(), size);
  }
  // Has to come before the swap, after which the back buffer's contents are undefined.
  ServiceCaptures(size);
  // Taken before the swap, so a wait for vsync counts towards frameMs but not renderMs.
  stats.renderMs = MillisecondsBetween(start, std::chrono::steady_clock::now());
  SDL_GL_SwapWindow(window_);
  const auto shown = std::chrono::steady_clock::now();
  stats.frameMs = lastPresent_ ? MillisecondsBetween(*lastPresent_, shown) : stats.renderMs;
  // CPU time between the end of the last Present and the start of this one, which leaves the
  // drawing out. If the last ended at 500 ms and this one starts at 506, the game used 6 ms. The
  // first frame has no predecessor and gets 0.
  stats.gameCpuMs = lastPresentCpuMs_ ? std::max(0.0, startCpuMs - *lastPresentCpuMs_) : 0.0;
  lastPresent_ = shown;
  lastPresentCpuMs_ = ThreadCpuMs();
  if (world_ != nullptr) {
    world_->RecordFrame(stats);
  }
  if (frameListener_) {
    frameListener_(stats);
  }
}

void Window::ServiceCaptures(glm::ivec2 size) {
  // Reading pixels back makes the CPU wait for the GPU, so ordinary frames skip it.
  if (!screenshot_ && !captureRequested_) {
    return;
  }
  Bitmap frame = ReadFrame(size);
  if (screenshot_) {
    std::string error;
    if (frame.SavePng(*screenshot_, error)) {
      Log::For("render")->info("screenshot saved to {}", screenshot_->string());
    } else {
      Log::For("render")->error("cannot save the screenshot {}: {}", screenshot_->string(), error);
    }
    // Cleared after a failed save too, so a bad path is tried and logged once, not on every frame.
    screenshot_.reset();
  }
  if (captureRequested_) {
    captureRequested_ = false;
    // Moved only now, because the screenshot above is saved from the same bitmap. A capture nobody
    // took is replaced.
    capture_ = std::move(frame);
  }
}

Bitmap Window::ReadFrame(glm::ivec2 size) const {
  Bitmap image(size.x, size.y);
  std::vector<std::uint8_t> rows(image.Bytes().size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Packs the rows without padding, which the y * rowBytes offsets below rely on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads the bottom row first; images keep the top row first.
  const std::size_t rowBytes = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y) {
    // With 3 rows, GL's row 0 goes to image row 2, row 1 stays and row 2 goes to row 0.
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                image.Bytes().begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * rowBytes));
  }
  // The frame is opaque whatever the overlay left in the alpha channel.
  for (std::size_t i = 3; i < image.Bytes().size(); i += 4) {
    image.Bytes()[i] = 255;
  }
  return image;
}

} // namespace citybus
