/*
 * These tests put a small scene in a window, draw frames with Frame() and judge them by the
 * colours of chosen pixels, by the GL state an overlay callback sees, by files on disk and by the
 * render log. A request such as SetOverlay or SaveScreenshot is made first and carried out by the
 * Frame() call that follows, so the order of those two calls matters. The shader tests at the end
 * need a GL context but no scene: they build programs from faulty sources and expect both a log
 * entry and an exception.
 */
#include "platform/render/GlFixture.h"
#include "platform/render/RenderLogCapture.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSources.h"

#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

// The PNG decoder is private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace citybus {
namespace {

using render_test::AddBox;
using render_test::AddCamera;
using render_test::AddSun;
using render_test::Colour;

// The clear colour expected when nothing can be drawn. Comparisons allow a distance of 0.01, which
// covers rounding to 8-bit channels (at most about 0.002 a channel).
const glm::vec3 kNoCamera{0.09f, 0.13f, 0.20f};

class WindowTest : public render_test::GlFixture {
protected:
  void SetUp() override {
    GlFixture::SetUp();
    // A skip raised in the base SetUp does not return from this override, so it has to be checked
    // here before a folder is made. TearDown still runs after a skip; folder_ is then an empty
    // path and remove_all finds nothing to delete.
    if (IsSkipped()) {
      return;
    }
    // The process id and the test name keep test programs running at the same time out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("citybus-render-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    GlFixture::TearDown();
    // The overload taking an error code does not report a failed clean-up by throwing, so a
    // leftover folder cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Green ground below a blue sky, a red box in the middle.
  void StartStreet() {
    // Blue is the strongest channel in both sky colours and green in the ground, so the tests can
    // tell sky from ground by comparing b with g, whatever the exact lighting.
    world.sky = Sky{{0.5f, 0.6f, 0.95f}, {0.1f, 0.3f, 0.9f}};
    run.Start([](Scene& scene) {
      scene.CreateObject("Ground").AddComponent<MeshRenderer>(
          std::make_shared<Mesh>(MeshBuilder::Plane({400.0f, 400.0f})), Colour(0.2f, 0.7f, 0.2f));
      AddSun(scene, {0.0f, -0.6f, 1.0f});
      AddCamera(scene, {0.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
      // With sides of 2 and its centre at height 1 the box stands on the ground, and its near face
      // lies at z = -1. The camera at z = -10 looks along +z, so the point (0, 1, -1) sampled by
      // the tests is the middle of the red face.
      AddBox(scene, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Colour(0.9f, 0.05f, 0.05f));
    });
  }
  std::filesystem::path folder_;
};

TEST_F(WindowTest, WithoutACameraTheScreenIsDarkBlue) {
  run.Start([](Scene& scene) { AddBox(scene, {0, 0, 5}, {1, 1, 1}, Colour(1, 0, 0)); });
  // Covers a world that has a box but no camera, and then no world at all. The cast gives both
  // list entries the same type, without which the list's type could not be deduced.
  for (RenderWorld* shown : {&world, static_cast<RenderWorld*>(nullptr)}) {
    GetWindow().SetWorld(shown);
    const Bitmap frame = Frame();
    for (const glm::vec2 pixel : {glm::vec2(0, 0), glm::vec2(kWidth / 2, kHeight / 2),
                                  glm::vec2(kWidth - 1, kHeight - 1)}) {
      EXPECT_LT(glm::distance(ColourAtPixel(frame, pixel), kNoCamera), 0.01f);
    }
  }
}

TEST_F(WindowTest, TheOverlayDrawsOverTheWorldInAPlainState) {
  StartStreet();
  // Each starting value is the opposite of what is expected below, or at least differs from it, so
  // the test also fails if the overlay callback is not called.
  glm::ivec2 seen{0};
  bool depthTest = true;
  bool culling = true;
  bool blending = false;
  GLint program = -1;
  GetWindow().SetOverlay([&](glm::ivec2 size) {
    seen = size;
    depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // A green square in the lower-left corner; it leaves scissoring on, as overlays might.
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so just the 20 by 20 pixels at GL's lower-left origin turn
    // green. Pixel (5, 5) lies inside it and the red box checked below lies outside.
    glScissor(0, 0, 20, 20);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  });
  const Bitmap frame = Frame();
  EXPECT_EQ(seen, glm::ivec2(kWidth, kHeight));
  EXPECT_FALSE(depthTest);
  EXPECT_FALSE(culling);
  EXPECT_TRUE(blending);
  EXPECT_EQ(program, 0);
  EXPECT_LT(glm::distance(ColourAtPixel(frame, {5, 5}), glm::vec3(0, 1, 0)), 0.01f);
  EXPECT_GT(ColourAt(frame, {0.0f, 1.0f, -1.0f}).r, 0.5f);

  // What the overlay left switched on does not spoil the next frame's world.
  GetWindow().SetOverlay({});
  const Bitmap next = Frame();
  EXPECT_GT(ColourAt(next, {0.0f, 1.0f, -1.0f}).r, 0.5f);
  // Both points sampled in this frame are outside the overlay's 20 by 20 scissor box. If the
  // scissor test were still on, the new world could not be drawn there.
  EXPECT_GT(ColourAtPixel(next, {kWidth - 5, kHeight - 5}).b, 0.5f);
}

TEST_F(WindowTest, AScreenshotIsThePngOfTheFrameTopRowFirst) {
  StartStreet();
  const std::filesystem::path file = folder_ / "shot.png";
  // This only files the request; the picture is taken during the Frame() call below, whose
  // returned bitmap is therefore the same image.
  GetWindow().SaveScreenshot(file);
  const Bitmap frame = Frame();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));

  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for 4 channels makes the decoder return RGBA whatever the file holds, which matches the
  // layout of Bitmap::Bytes(). The file's own channel count goes to channels.
  stbi_uc* decoded = stbi_load(file.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
  // The pixels are copied and the decoder's buffer freed before the size checks, because a failing
  // ASSERT returns at once and would leak the buffer.
  const std::vector<std::uint8_t> png(decoded, decoded + width * height * 4);
  stbi_image_free(decoded);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  EXPECT_EQ(png, frame.Bytes());
  // The file's first row is the top of the screen: sky; its last is the ground.
  const auto top =
      glm::vec3(png[(kWidth / 2) * 4], png[(kWidth / 2) * 4 + 1], png[(kWidth / 2) * 4 + 2]);
  // Byte offset of the middle pixel in the last row. For a 4 by 3 image it would be (2 * 4 + 2) *
  // 4 = 40.
  const std::size_t last = (static_cast<std::size_t>(kHeight - 1) * kWidth + kWidth / 2) * 4;
  const auto bottom = glm::vec3(png[last], png[last + 1], png[last + 2]);
  EXPECT_GT(top.b, top.g);
  EXPECT_GT(bottom.g, bottom.b);
  // One shot per request.
  std::filesystem::remove(file);
  Frame();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
  StartStreet();
  render_test::RenderLogCapture log;
  // The folder "missing" is not created, so the file cannot be opened for writing.
  const std::filesystem::path file = folder_ / "missing" / "shot.png";
  GetWindow().SaveScreenshot(file);
  EXPECT_NO_THROW(Frame());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(log.Count(spdlog::level::err, "screenshot"), 1);
}

TEST_F(WindowTest, TheStatsLineShowsInTheTopLeftOnlyWhileToggledOn) {
  StartStreet();
  auto panel = [&](const Bitmap& frame) {
    // The line's dark panel over the sky: count dark pixels in the top-left corner.
    int dark = 0;
    // Pixel rows count from the bottom, so the top of the screen is at the high y values. The area
    // is 120 by 24, or 2880 pixels, and the threshold of 500 used below is about a sixth of it.
    for (int y = kHeight - 24; y < kHeight; ++y) {
      for (int x = 0; x < 120; ++x) {
        dark += Brightness(ColourAtPixel(frame, {x, y})) < 0.35f ? 1 : 0;
      }
    }
    return dark;
  };
  EXPECT_EQ(panel(Frame()), 0);
  world.ToggleStats();
  Frame();
  EXPECT_GT(panel(Frame()), 500);
  EXPECT_GT(world.LastFrameStats().drawCalls, 0);
  EXPECT_GT(world.LastFrameStats().triangles, 0);
  EXPECT_GT(world.LastFrameStats().frameMs, 0.0);
  world.ToggleStats();
  EXPECT_EQ(panel(Frame()), 0);
}

// One faulty program. The exception's message must contain both name and stage, and the error log
// must contain name.
struct BrokenShader {
  const char* name;
  const char* vertex;
  const char* fragment;
  const char* stage;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a parameter; without
// it the struct would be shown as raw bytes.
void PrintTo(const BrokenShader& c, std::ostream* out) {
  *out << c.name;
}

class ShaderFailureTest : public render_test::GlFixture,
                          public ::testing::WithParamInterface<BrokenShader> {};

TEST_P(ShaderFailureTest, IsLoggedWithTheGlInfoLogAndThrown) {
  render_test::RenderLogCapture log;
  const BrokenShader& broken = GetParam();
  try {
    ShaderProgram program(broken.name, broken.vertex, broken.fragment);
    // FAIL() returns from the test without throwing, so the handler below does not catch it.
    FAIL() << "a broken shader was accepted";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(broken.name), std::string::npos) << message;
    EXPECT_NE(message.find(broken.stage), std::string::npos) << message;
  }
  EXPECT_EQ(log.Count(spdlog::level::err, broken.name), 1);
}

// Each case is broken at one point and borrows a flat shader for its other half, so the stage
// named in the message can be blamed on that point alone.
INSTANTIATE_TEST_SUITE_P(
    Stages, ShaderFailureTest,
    ::testing::Values(BrokenShader{"bad vertex",
                                   "#version 330 core\nvoid main() { gl_Position = nothing; }\n",
                                   shaders::kFlatFragment, "vertex"},
                      BrokenShader{"bad fragment", shaders::kFlatVertex,
                                   "#version 330 core\nnot glsl\n", "fragment"},
                      // Each stage compiles; the fragment stage calls a function no stage defines.
                      BrokenShader{"bad link", shaders::kFlatVertex,
                                   "#version 330 core\nvec4 Missing();\nout vec4 c;\n"
                                   "void main() { c = Missing(); }\n",
                                   "link"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in parameter names, so "bad link"
      // becomes "bad_link".
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

} // namespace
} // namespace citybus
