/*
 * Renders small interface scenes through UiSystem into a hidden OpenGL window and checks the
 * pixels that come back. The window and context are made once for the suite and kept in static
 * members; when they cannot be had, the tests skip with the recorded reason. A typical test calls
 * Build to load a scene and run one frame, then Draw to paint it on black and copy the result into
 * pixels, then samples that copy with At. Fields changed after Build need another Draw but no new
 * frame. Coordinates start at the lower-left corner, with y growing upward.
 */
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace citybus {
namespace {

// Mesa keeps a few small allocations from its first context and its first draw until the
// process ends, in libraries it has unloaded by then; they are the driver's, not ours.
class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() {
    // Leak checking is off for this thread from here until the matching enable, so the object's
    // scope decides which allocations are ignored.
    __lsan_disable();
  }
  ~DriverAllocations() {
    __lsan_enable();
  }
#else
  // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
  // default one.
  DriverAllocations() = default;
#endif
  // A copy would run the destructor a second time and leave the disable and enable calls
  // unbalanced.
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

// Pixels read back from a real GL context drawn off screen. The screen is a quarter of the
// reference canvas, so every reference size here is four times the pixels it covers.
class UiDrawTest : public ::testing::Test {
protected:
  static constexpr glm::ivec2 kSize{480, 270};

  static void SetUpTestSuite() {
    // Lives to the end of the function, so both the context creation and FirstDraw fall under it.
    const DriverAllocations driver;
    // Override priority makes the hint win even over an SDL_VIDEODRIVER environment variable. It
    // is reset straight after the initialisation, so that it does not steer later ones in the same
    // process.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!video) {
      skipReason_ = std::string("no video: ") + SDL_GetError();
      return;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ =
        SDL_CreateWindow("ui test", 0, 0, kSize.x, kSize.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A failed window leaves the context null as well, so the one check below covers both
    // failures.
    context_ = window_ != nullptr ? SDL_GL_CreateContext(window_) : nullptr;
    if (context_ == nullptr) {
      skipReason_ = std::string("no GL 3.3 context: ") + SDL_GetError();
      return;
    }
    FirstDraw();
  }
  // One triangle through a shader, so the driver sets up what it keeps for good.
  static void FirstDraw() {
    // All three vertices land on the same point, so the triangle has no area and colours nothing,
    // yet the driver still has to compile, link and draw.
    const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }";
    const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      // Only marks the shader for deletion: it stays alive while attached and goes with the
      // program.
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    // A core profile refuses to draw without a bound vertex array, even though this shader reads
    // no attributes.
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Waits until the driver has really carried out the draw, while its allocations are still
    // being ignored.
    glFinish();
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
  }
  static void TearDownTestSuite() {
    // Taken down in reverse order of creation: context, window, then video. Either of the first
    // two may be null after a partial set-up.
    if (context_ != nullptr) {
      SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
      SDL_DestroyWindow(window_);
    }
    // The prefix written by SetUpTestSuite tells whether SDL_InitSubSystem failed. Only then is
    // there no initialisation to balance; a missing context still needs the quit.
    if (skipReason_.rfind("no video", 0) != 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    context_ = nullptr;
    window_ = nullptr;
  }

  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the bodies may take a current
    // context for granted.
    if (context_ == nullptr) {
      GTEST_SKIP() << skipReason_;
    }
    SDL_GL_MakeCurrent(window_, context_);
    engine.Services().ui = &ui;
    ui.SetScreenSize(kSize);
  }

  // The builder is copied into the registration, but tests capture their locals by reference in
  // it. Pointers such as image are therefore filled in by the time Build returns, and the scene
  // must not be loaded again once those locals are gone.
  void Build(std::function<void(Scene&, SceneObject& canvas)> build) {
    engine.Scenes().Register(0, "Ui", [build](Scene& scene) {
      SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      build(scene, canvas);
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(1.0 / 60.0);
  }
  // The anchor is a fraction of the parent and the size is in reference units, so {800, 800}
  // covers 200 x 200 pixels here.
  static SceneObject& Widget(Scene& scene, SceneObject& parent, glm::vec2 anchor, glm::vec2 size) {
    SceneObject& object = scene.CreateObject("Widget", &parent);
    object.AddComponent<RectTransform>().SetCorner(anchor, size);
    return object;
  }

  // Draws on black and reads the picture back, rows from the bottom.
  void Draw() {
    glViewport(0, 0, kSize.x, kSize.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Draw(kSize);
    pixels.assign(static_cast<std::size_t>(kSize.x * kSize.y) * 4, 0);
    // Rows are packed without padding, which is the layout At computes its index from.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize.x, kSize.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Also reports an error left by an earlier GL call. A failed ASSERT leaves only Draw; the
    // calling test carries on.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  glm::ivec3 At(int x, int y) const {
    // Four bytes a pixel, row by row from the bottom: (240, 135) starts at (135 * 480 + 240) * 4 =
    // 260160. There is no range check, so Draw must have run and the point must lie on the screen.
    const std::size_t i = (static_cast<std::size_t>(y) * kSize.x + static_cast<std::size_t>(x)) * 4;
    return glm::ivec3(pixels[i], pixels[i + 1], pixels[i + 2]);
  }
  // Truncation picks the pixel that contains the point: 40.5 gives pixel 40.
  glm::ivec3 At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  static bool Lit(glm::ivec3 c) { return c.r + c.g + c.b > 0; }

  inline static SDL_Window* window_ = nullptr;
  inline static SDL_GLContext context_ = nullptr;
  inline static std::string skipReason_;

  // Declared before engine, which keeps a pointer to it, so that it is destroyed after engine.
  UiSystem ui;
  Engine engine;
  std::vector<std::uint8_t> pixels;
};

TEST_F(UiDrawTest, LabelsDrawTheirColourOnlyInsideTheirRectangles) {
  struct Case {
    const char* name;
    const char* text;
    bool wrap;
    Label::Alignment alignment;
  };
  for (const Case& c :
       {Case{"short, centred", "Bus 42", false, Label::Alignment::Centre},
        Case{"long, wrapped", "Doors closing, please stand clear", true, Label::Alignment::Left},
        Case{"right", "12:45", false, Label::Alignment::Right}}) {
    SCOPED_TRACE(c.name);
    // A fresh system and engine for each case, so that scene 0 can be registered anew; the order
    // of the two matters as in the fixture.
    UiSystem local;
    Engine localEngine;
    localEngine.Services().ui = &local;
    local.SetScreenSize(kSize);
    Label* label = nullptr;
    localEngine.Scenes().Register(0, "Ui", [&](Scene& scene) {
      SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      label = &Widget(scene, canvas, {0.5f, 0.5f}, {1200, 480}).AddComponent<Label>();
      label->text = c.text;
      label->fontSize = 120.0f; // 30 pixels here
      label->wrap = c.wrap;
      label->alignment = c.alignment;
      label->colour = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    });
    localEngine.Scenes().LoadScene(0);
    localEngine.RunFrame(1.0 / 60.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    local.Draw(kSize);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(kSize.x * kSize.y) * 4);
    // Rows are 480 * 4 = 1920 bytes, a multiple of four, so no pack alignment can add padding
    // here.
    glReadPixels(0, 0, kSize.x, kSize.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    const UiRect rect = *local.ScreenRect(label->Object());
    int inside = 0;
    int outside = 0;
    int wrongColour = 0;
    for (int y = 0; y < kSize.y; ++y) {
      for (int x = 0; x < kSize.x; ++x) {
        const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * kSize.x + x) * 4];
        if (p[0] + p[1] + p[2] == 0) {
          continue;
        }
        // Tests the middle of the pixel, not its corner, so pixels along the rectangle's border
        // are counted on the right side.
        const bool in = rect.Contains(glm::vec2(x + 0.5f, y + 0.5f));
        (in ? inside : outside) += 1;
        // Red blended over black changes only the red channel, so even a soft glyph edge must have
        // no green or blue.
        wrongColour += p[1] != 0 || p[2] != 0;
      }
    }
    // The rectangle is 300 x 120 = 36000 pixels; 300 lit ones are under one percent, enough to
    // show that text was drawn without depending on exact glyph shapes.
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(wrongColour, 0);
  }
}

TEST_F(UiDrawTest, FillsCoverTheirPartOfTheImage) {
  // Lit quadrants, as top-left, top-right, bottom-left, bottom-right.
  struct Case {
    const char* name;
    Image::FillMethod method;
    float amount;
    bool lit[4];
  };
  using F = Image::FillMethod;
  // The table fixes the directions: radial fills run clockwise from 12 o'clock, horizontal ones
  // from the left and vertical ones from the bottom.
  const Case cases[] = {
      {"radial quarter", F::Radial, 0.25f, {false, true, false, false}},
      {"radial half", F::Radial, 0.5f, {false, true, false, true}},
      {"radial three quarters", F::Radial, 0.75f, {false, true, true, true}},
      {"horizontal half", F::Horizontal, 0.5f, {true, false, true, false}},
      {"vertical half", F::Vertical, 0.5f, {false, false, true, true}},
      {"full", F::Radial, 1.0f, {true, true, true, true}},
      {"empty", F::Horizontal, 0.0f, {false, false, false, false}},
  };
  Image* image = nullptr;
  Build([&](Scene& scene, SceneObject& canvas) {
    image = &Widget(scene, canvas, {0.5f, 0.5f}, {800, 800}).AddComponent<Image>();
  });
  const glm::vec2 centre = ui.ScreenRect(image->Object())->Centre();
  // Same order as Case::lit. The image reaches 100 pixels from its centre each way, so an offset
  // of 50 samples the middle of a quadrant, well away from the fill edges.
  const glm::vec2 quadrants[4] = {{-50, 50}, {50, 50}, {-50, -50}, {50, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillAmount = c.amount;
    Draw();
    for (int q = 0; q < 4; ++q) {
      EXPECT_EQ(Lit(At(centre + quadrants[q])), c.lit[q]) << "quadrant " << q;
    }
  }
  // A radial quarter stops at the 3 o'clock line: just above it lit, just below it not.
  image->fillMethod = F::Radial;
  image->fillAmount = 0.25f;
  Draw();
  // Three pixels up at 80 across is about 2 degrees, so these pairs pin the start and the end of
  // the sweep to within that angle.
  EXPECT_TRUE(Lit(At(centre + glm::vec2(80, 3))));
  EXPECT_FALSE(Lit(At(centre + glm::vec2(80, -3))));
  EXPECT_TRUE(Lit(At(centre + glm::vec2(3, 80))));
  EXPECT_FALSE(Lit(At(centre + glm::vec2(-3, 80))));
}

TEST_F(UiDrawTest, AStretchedPanelKeepsItsRoundCorners) {
  SceneObject* panel = nullptr;
  Build([&](Scene& scene, SceneObject& canvas) {
    panel = &Widget(scene, canvas, {0.5f, 0.5f}, {1600, 400});
    panel->AddComponent<Image>().sprite = "panel";
  });
  Draw();
  // 1600 x 400 reference units give 400 x 100 pixels, from (40, 85) to (440, 185).
  const UiRect r = *ui.ScreenRect(*panel);
  EXPECT_FALSE(Lit(At(r.min + glm::vec2(0.5f)))); // cut by the rounding
  EXPECT_FALSE(Lit(At(r.max - glm::vec2(0.5f))));
  // Pixel (52, 86). A corner stretched along with the panel's width would reach further in and
  // could leave this one dark.
  EXPECT_TRUE(Lit(At(r.min + glm::vec2(12.0f, 1.0f)))); // edge straight past the corner
  EXPECT_TRUE(Lit(At(r.Centre())));
  EXPECT_FALSE(Lit(At(r.min - glm::vec2(2.0f)))); // nothing outside
}

TEST_F(UiDrawTest, ATurnedWidgetIsDrawnTurnedClockwiseAboutItsPivot) {
  SceneObject* bar = nullptr;
  Build([&](Scene& scene, SceneObject& canvas) {
    bar = &Widget(scene, canvas, {0.5f, 0.5f}, {400, 40});
    auto& layout = *bar->GetComponent<RectTransform>();
    // Set after Widget, whose SetCorner has already placed the pivot. The anchor stays in the
    // middle of the screen, so the bar covers 0 to 100 pixels to the right of it.
    layout.pivot = {0.0f, 0.5f}; // a bar running right from the middle of the screen
    bar->AddComponent<Image>();
    Widget(scene, *bar, {1.0f, 0.5f}, {40, 40}).AddComponent<Image>(); // a knob at its end
  });
  const glm::vec2 centre = glm::vec2(kSize) * 0.5f;
  Draw();
  EXPECT_TRUE(Lit(At(centre + glm::vec2(60, 0))));
  EXPECT_TRUE(Lit(At(centre + glm::vec2(95, 0)))); // the knob
  bar->GetComponent<RectTransform>()->rotation = 90.0f;
  Draw();
  EXPECT_FALSE(Lit(At(centre + glm::vec2(60, 0))));
  // Clockwise by 90 degrees takes right to down, which is negative y here.
  EXPECT_TRUE(Lit(At(centre + glm::vec2(0, -60))));
  EXPECT_TRUE(Lit(At(centre + glm::vec2(0, -95)))); // the knob turned with it
  EXPECT_FALSE(Lit(At(centre + glm::vec2(0, 60))));
}

TEST_F(UiDrawTest, LaterWidgetsAndCanvasesAreDrawnOver) {
  Build([&](Scene& scene, SceneObject& canvas) {
    SceneObject& top = scene.CreateObject("Top");
    top.AddComponent<Canvas>().sortOrder = 1;
    // Added before the other two, yet expected on top: the canvas's sortOrder outranks the order
    // of creation. Within one canvas the later sibling covers the earlier.
    Widget(scene, top, {0.5f, 0.5f}, {200, 200}).AddComponent<Image>().colour = {0, 0, 1, 1};
    Widget(scene, canvas, {0.5f, 0.5f}, {800, 800}).AddComponent<Image>().colour = {1, 0, 0, 1};
    Widget(scene, canvas, {0.5f, 0.5f}, {400, 400}).AddComponent<Image>().colour = {0, 1, 0, 1};
  });
  Draw();
  const glm::vec2 centre = glm::vec2(kSize) * 0.5f;
  // From the centre the squares reach 25 (blue), 50 (green) and 100 pixels (red), so offsets 0, 40
  // and 80 each meet a different one on top.
  EXPECT_EQ(At(centre), glm::ivec3(0, 0, 255));
  EXPECT_EQ(At(centre + glm::vec2(40, 0)), glm::ivec3(0, 255, 0));
  EXPECT_EQ(At(centre + glm::vec2(80, 0)), glm::ivec3(255, 0, 0));
}

TEST_F(UiDrawTest, SlidersAndButtonTintsAreDrawn) {
  Slider* slider = nullptr;
  Button* button = nullptr;
  Build([&](Scene& scene, SceneObject& canvas) {
    SceneObject& bar = Widget(scene, canvas, {0.5f, 0.75f}, {1600, 80});
    slider = &bar.AddComponent<Slider>();
    slider->backgroundColour = {0, 0, 1, 1};
    slider->fillColour = {0, 1, 0, 1};
    slider->SetValue(0.25f);
    SceneObject& knob = Widget(scene, canvas, {0.5f, 0.25f}, {400, 200});
    knob.AddComponent<Image>();
    button = &knob.AddComponent<Button>();
  });
  Draw();
  const UiRect bar = *ui.ScreenRect(slider->Object());
  const float y = bar.Centre().y;
  // The bar runs from x = 40 to 440, so a value of 0.25 ends the fill at 140. The samples at 120
  // and 160 lie on either side of it.
  EXPECT_EQ(At(glm::vec2(bar.min.x + bar.Size().x * 0.2f, y)), glm::ivec3(0, 255, 0));
  EXPECT_EQ(At(glm::vec2(bar.min.x + bar.Size().x * 0.3f, y)), glm::ivec3(0, 0, 255));

  const glm::vec2 knob = ui.ScreenRect(button->Object())->Centre();
  EXPECT_EQ(At(knob), glm::ivec3(255));
  button->SetInteractable(false);
  Draw();
  const glm::ivec3 dim = At(knob);
  // The image was pure white while enabled, so the disabled look must bring it to between a
  // quarter and a half of full brightness: dimmed, but still visible.
  EXPECT_LT(dim.r, 128);
  EXPECT_GT(dim.r, 64);
}

TEST_F(UiDrawTest, WithoutACurrentContextNothingIsDrawn) {
  Build([&](Scene& scene, SceneObject& canvas) {
    Widget(scene, canvas, {0.5f, 0.5f}, {800, 800}).AddComponent<Image>();
  });
  // The clear needs the context, so it comes before the context is released; the readback needs it
  // too, so it is made current again first.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_MakeCurrent(window_, nullptr);
  ui.Draw(kSize);
  SDL_GL_MakeCurrent(window_, context_);
  std::uint8_t p[4] = {};
  glReadPixels(kSize.x / 2, kSize.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[0] + p[1] + p[2], 0);
  // And with it, it is.
  ui.Draw(kSize);
  glReadPixels(kSize.x / 2, kSize.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[0], 255);
}

} // namespace
} // namespace citybus
