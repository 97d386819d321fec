// The world viewer: its free camera, its viewpoints through the script command `view`, the
// --weather option, and what its pictures show.
#include "app/WorldViewer.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"
#include "world/WorldInfo.h"

#include <SDL_scancode.h>
#include <algorithm>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;

// Drives a WorldViewer inside the test process, with a scene of two made-up viewpoints and keys
// and drags fed straight into Input. No window or city is needed.
class FreeCameraTest : public ::testing::Test {
protected:
  // The input service is in place before the scene loads and the first frame runs. `viewer` is
  // null until the scene's builder has run, so it is usable only after this.
  void SetUp() override {
    engine.Services().input = &input;
    engine.SetFrameInput(&headless);
    input.SetScreenSize({1280, 720});
    engine.Scenes().Register(0, "View", [this](Scene& scene) {
      SceneObject& root = scene.CreateObject("World");
      auto& info = root.AddComponent<WorldInfo>();
      // "corner" looks level along +z. "down" looks from 50 up at a point 1 ahead, so it is almost
      // vertical but still has a heading.
      info.viewpoints = {{"corner", {10, 5, 10}, {10, 5, 20}}, {"down", {0, 50, 0}, {0, 0, 1}}};
      viewer = &scene.CreateObject("Camera").AddComponent<WorldViewer>();
      viewer->world = &info;
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(1.0 / 60.0);
  }
  Transform& Camera() { return viewer->GetTransform(); }
  Engine engine;
  Input input;
  // Built from `engine`, so it has to be declared after it.
  HeadlessInput headless{engine};
  WorldViewer* viewer = nullptr;
};

// For "down" the direction is (0, -50, 1) normalised, whose y is about -0.9998, just past the
// -0.99 asked for. The failed jump comes last, so the camera must still stand at the "down"
// viewpoint.
TEST_F(FreeCameraTest, JumpsToANamedViewpointLookingAtItsTarget) {
  ASSERT_TRUE(viewer->JumpTo("corner"));
  EXPECT_EQ(Camera().Position(), glm::vec3(10, 5, 10));
  EXPECT_NEAR(glm::dot(Camera().Forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
  ASSERT_TRUE(viewer->JumpTo("down"));
  EXPECT_LT(Camera().Forward().y, -0.99f);
  EXPECT_FALSE(viewer->JumpTo("nowhere"));
  EXPECT_EQ(Camera().Position(), glm::vec3(0, 50, 0)) << "an unknown name leaves the camera";
}

// Sixty frames of 1/60 s make one second, so W should cover about `speed` units along +z. Thirty
// frames with D and shift make half a second at four times the speed, about twice `speed` along
// +x, which is to the right when facing +z.
TEST_F(FreeCameraTest, WasdMovesAlongTheViewAndShiftRunsFaster) {
  viewer->JumpTo("corner");
  input.FeedKey(SDL_SCANCODE_W, true);
  for (int i = 0; i < 60; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  const glm::vec3 walked = Camera().Position() - glm::vec3(10, 5, 10);
  EXPECT_NEAR(walked.z, viewer->speed, 1.0f);
  EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
  // W is released first, so the second leg measures the sideways run alone.
  input.FeedKey(SDL_SCANCODE_W, false);
  input.FeedKey(SDL_SCANCODE_D, true);
  input.FeedKey(SDL_SCANCODE_LSHIFT, true);
  const glm::vec3 before = Camera().Position();
  for (int i = 0; i < 30; ++i) {
    engine.RunFrame(1.0 / 60.0);
  }
  EXPECT_NEAR((Camera().Position() - before).x, viewer->speed * 4.0f * 0.5f, 2.0f);
}

// The press and the move fall in separate frames, giving the drag a starting point and then a step
// of 100 pixels. "corner" starts with no x in its direction, so a positive x afterwards shows a
// turn to the right.
TEST_F(FreeCameraTest, DraggingTheMouseTurnsTheView) {
  viewer->JumpTo("corner");
  input.FeedFingerDown(0, {640, 360});
  engine.RunFrame(1.0 / 60.0);
  input.FeedFingerMove(0, {740, 360});
  engine.RunFrame(1.0 / 60.0);
  EXPECT_GT(viewer->Yaw(), 10.0f) << "dragging right turns right";
  EXPECT_GT(Camera().Forward().x, 0.1f);
}

// Three runs share one script file, rewritten before each. The first visits known viewpoints and
// exits 0. The other two exit 3, and the error text tells an unknown viewpoint from a scene
// without a viewer.
TEST(WorldViewerProgramTest, ScriptsJumpBetweenViewpointsAndAnUnknownOneFails) {
  TempDir data;
  const auto script = data.Path() / "views.txt";
  testing::WriteFile(script, "wait 1\nview junction\nframes 1\nview station\nview tunnel\n"
                             "view park\nquit\n");
  ProgramOptions options;
  // Turns off leak detection in the child when it is built with AddressSanitizer, so leak reports
  // can't change the exit code being checked.
  options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  const ProgramResult ok = RunProgram({"--headless", "--data-dir", data.Path().string(), "--scene",
                                       "City", "--weather", "night", "--script", script.string()},
                                      options);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;

  testing::WriteFile(script, "wait 1\nview harbour-lighthouse\nquit\n");
  const ProgramResult unknown = RunProgram({"--headless", "--data-dir", data.Path().string(),
                                            "--scene", "Highway", "--script", script.string()},
                                           options);
  EXPECT_EQ(unknown.exitCode, 3);
  EXPECT_THAT(unknown.err, HasSubstr("no viewpoint named \"harbour-lighthouse\""));

  // The first run accepted "junction" in the City scene, so here the failure comes from the scene
  // and not from the name.
  testing::WriteFile(script, "wait 1\nview junction\nquit\n");
  const ProgramResult noViewer = RunProgram({"--headless", "--data-dir", data.Path().string(),
                                             "--scene", "Fixture", "--script", script.string()},
                                            options);
  EXPECT_EQ(noViewer.exitCode, 3);
  EXPECT_THAT(noViewer.err, HasSubstr("no world viewer"));
}

// A bad option exits 1, unlike the 3 of a failing script command. No script is given, so nothing
// else would tell the run to quit.
TEST(WorldViewerProgramTest, AWeatherOutsideTheThreeIsRefused) {
  const ProgramResult run = RunProgram({"--headless", "--scene", "City", "--weather", "rain"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("--weather"));
}

// The three viewpoints by day in a real window: sky above, the road below, the scene lit.
class WorldPictureTest : public ::testing::Test {
protected:
  // Runs the program once under Xvfb with a script that jumps to the view, saves a screenshot and
  // quits, then loads that picture. A bad exit code is recorded but doesn't stop the test, so
  // callers check Loaded() before relying on the pixels.
  static testing::Picture Shoot(const std::string& scene, const std::string& view,
                                const std::string& weather, const TempDir& data) {
    // Scene, view and weather are all in the name, so the day and night pictures of one view don't
    // overwrite each other.
    const auto file = data.Path() / (scene + "-" + view + "-" + weather + ".png");
    const auto script = data.Path() / (view + ".txt");
    testing::WriteFile(script, "wait 1\nview " + view + "\nframes 3\nscreenshot " + file.string() +
                                   "\nframes 3\nquit\n");
    ProgramOptions options;
    options.wrapper = "xvfb-run";
    // The fixed pixel positions in the test below count on this screen size.
    options.xvfbScreen = "1280x720x24";
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const ProgramResult run =
        RunProgram({"--data-dir", data.Path().string(), "--scene", scene, "--weather", weather,
                    "--fixed-dt", "0.1", "--script", script.string()},
                   options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testing::Picture::Load(file.string());
  }
  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
  }
};

TEST_F(WorldPictureTest, DayViewsShowSkyAboveAndRoadBelowAndNightIsDarker) {
  TempDir data;
  struct Shot {
    const char* scene;
    const char* view;
  };
  for (const Shot shot :
       {Shot{"City", "junction"}, Shot{"City", "station"}, Shot{"Highway", "highway"}}) {
    SCOPED_TRACE(shot.view);
    const testing::Picture day = Shoot(shot.scene, shot.view, "day", data);
    ASSERT_TRUE(day.Loaded());
    // A blue sky somewhere along the top (the station's view has a block in the middle), and
    // mostly the dark grey of asphalt along the bottom.
    float bluest = -255.0f;
    for (int x = 20; x < 1260; x += 40) {
      const glm::vec3 sky = day.Around(x, 20, 8);
      // Blue minus red is near 0 for grey walls or cloud and large for clear sky: (120, 160, 210)
      // gives 90. One such spot among the samples is enough.
      bluest = std::max(bluest, sky.b - sky.r);
    }
    EXPECT_GT(bluest, 30.0f);
    // The box is 480 by 56 pixels, 26880 in all, and more than half of them must pass. A pixel
    // passes if it is dark and its channels nearly agree: (60, 62, 68) counts, while the bluish
    // (40, 60, 90) doesn't.
    const int asphalt = day.Count(400, 660, 880, 716, [](glm::vec3 c) {
      return testing::Brightness(c) < 100.0f && std::abs(c.r - c.b) < 20.0f &&
             std::abs(c.g - c.b) < 20.0f;
    });
    EXPECT_GT(asphalt, 480 * 56 / 2);
  }
  const testing::Picture day = Shoot("City", "junction", "day", data);
  const testing::Picture night = Shoot("City", "junction", "night", data);
  ASSERT_TRUE(night.Loaded());
  // Averages every eighth pixel in both directions. At 1280 x 720 that is 160 by 90 samples, which
  // the divisor matches because both sides are multiples of 8.
  auto mean = [](const testing::Picture& p) {
    double sum = 0.0;
    for (int y = 0; y < p.height; y += 8) {
      for (int x = 0; x < p.width; x += 8) {
        sum += testing::Brightness(p.At(x, y));
      }
    }
    return sum / ((p.height / 8) * (p.width / 8));
  };
  // Night must be at least a fifth darker overall; lit lamps and windows keep it from being a
  // stricter limit.
  EXPECT_LT(mean(night), mean(day) * 0.8);
}

} // namespace
} // namespace citybus
