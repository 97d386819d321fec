#pragma once

#include "platform/render/QualitySettings.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <memory>
#include <optional>
#include <string>

namespace citybus::render_test {

// A small off-screen window with a real GL context for each test suite, and for each test a
// fresh world, engine and quality. Without a GL context the tests are skipped.
class GlFixture : public ::testing::Test {
protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  static void SetUpTestSuite() {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    const std::optional<std::string> kept =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    // Only for the window about to open: other tests start the program and expect the real
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    try {
      window_ = Window::Open("render test", kWidth, kHeight);
      window_->SetVsync(false);
      KeepGlDriverLoaded();
    } catch (const std::exception& e) {
      whyNot_ = e.what();
    }
    kept ? setenv("SDL_VIDEODRIVER", kept->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
  }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!window_) {
      GTEST_SKIP() << "no GL context: " << whyNot_;
    }
    window_->MakeCurrent();
    world.SetQuality(&quality);
    window_->SetWorld(&world);
    window_->SetOverlay({});
  }
  void TearDown() override {
    if (window_) {
      window_->SetWorld(nullptr);
      window_->SetOverlay({});
    }
  }

  Window& GetWindow() { return *window_; }

  // Presents a frame and returns what it showed.
  Bitmap Frame() {
    window_->RequestCapture();
    window_->Present();
    std::optional<Bitmap> frame = window_->TakeCapture();
    EXPECT_TRUE(frame.has_value());
    return frame ? std::move(*frame) : Bitmap(kWidth, kHeight);
  }

  // 0..1 colour of the pixel under a world point, as the main camera sees it.
  glm::vec3 ColourAt(const Bitmap& frame, const glm::vec3& world) const {
    const glm::vec3 screen = this->world.WorldToScreenPoint(world);
    EXPECT_GT(screen.z, 0.0f);
    return ColourAtPixel(frame, glm::vec2(screen));
  }
  static glm::vec3 ColourAtPixel(const Bitmap& frame, const glm::vec2& pixel) {
    const int x = std::clamp(static_cast<int>(pixel.x), 0, frame.Width() - 1);
    const int y = std::clamp(static_cast<int>(pixel.y), 0, frame.Height() - 1);
    return glm::vec3(glm::vec3(frame.AtFromBottom(x, y))) / 255.0f;
  }
  static float Brightness(const glm::vec3& c) { return (c.r + c.g + c.b) / 3.0f; }

  // The world outlives the engine, which unloads its scenes last.
  QualitySettings quality;
  RenderWorld world;
  RenderEngine run{&world};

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

  static inline std::unique_ptr<Window> window_;
  static inline std::string whyNot_;
};

} // namespace citybus::render_test
