// The camera pad drawn by the whole program under Xvfb: the corner map, the bus's lamps dark
// and lit, and the interior view's dashboard, checked by their pixels.
#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace citybus {
namespace {

using testing::Picture;
using testing::ProgramOptions;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// Views: 0 follow, 1 interior, then the orbit, three station views, front, side and rear.
constexpr const char* kWalk = R"(frames 30
screenshot DIR/follow.png
frames 3
key down V
frames 1
key up V
frames 5
screenshot DIR/hood.png
frames 3
key down V
frames 1
key up V
frames 3
key down V
frames 1
key up V
frames 3
key down V
frames 1
key up V
frames 3
key down V
frames 1
key up V
frames 3
key down V
frames 1
key up V
frames 3
key down V
frames 1
key up V
frames 3
key down V
frames 1
key up V
frames 5
screenshot DIR/rear_dark.png
frames 3
key down L
frames 1
key up L
frames 5
screenshot DIR/rear_lit.png
frames 3
quit
)";

class CameraPadPictureTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      return;
    }
    TempDir data;
    std::string walk = kWalk;
    for (std::size_t at = walk.find("DIR"); at != std::string::npos; at = walk.find("DIR")) {
      walk.replace(at, 3, data.Path().string());
    }
    WriteFile(data.Path() / "walk.txt", walk);
    ProgramOptions options;
    options.wrapper = "xvfb-run";
    options.xvfbScreen = "1280x720x24";
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const testing::ProgramResult run =
        RunProgram({"--offline", "--data-dir", data.Path().string(), "--scene", "CameraPad",
                    "--fixed-dt", "0.02", "--script", (data.Path() / "walk.txt").string()},
                   options);
    log_ = std::make_unique<std::string>(run.err);
    pictures_ = std::make_unique<std::map<std::string, Picture>>();
    for (const char* name : {"follow", "hood", "rear_dark", "rear_lit"}) {
      pictures_->emplace(name,
                         Picture::Load((data.Path() / (std::string(name) + ".png")).string()));
    }
  }
  static void TearDownTestSuite() {
    pictures_.reset();
    log_.reset();
  }
  const Picture& Get(const std::string& name) {
    const Picture& p = pictures_->at(name);
    EXPECT_TRUE(p.Loaded()) << name << " was not written:\n" << *log_;
    return p;
  }
  void SetUp() override {
    if (pictures_ == nullptr) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
  }
  static std::unique_ptr<std::map<std::string, Picture>> pictures_;
  static std::unique_ptr<std::string> log_;
};

std::unique_ptr<std::map<std::string, Picture>> CameraPadPictureTest::pictures_;
std::unique_ptr<std::string> CameraPadPictureTest::log_;

bool Red(glm::vec3 c) {
  return c.r > 180.0f && c.g < 90.0f && c.b < 90.0f;
}

// The map: 320 reference pixels in the top-right corner, 30 in from both edges; at 1280 x 720
// that is 213 pixels from (1047, 20).
TEST_F(CameraPadPictureTest, TheCornerMapShowsRoadsTheRouteTheStopAndTheBus) {
  const Picture& p = Get("follow");
  if (!p.Loaded()) {
    return;
  }
  const int x0 = 1047, y0 = 20, x1 = 1260, y1 = 233;
  const auto roadGrey = [](glm::vec3 c) {
    return c.r > 130 && c.r < 200 && std::abs(c.r - c.b) < 25 && std::abs(c.r - c.g) < 20;
  };
  const auto blue = [](glm::vec3 c) { return c.b > 200 && c.r < 90; };
  const auto yellow = [](glm::vec3 c) { return c.r > 200 && c.g > 150 && c.b < 80; };
  const auto green = [](glm::vec3 c) { return c.g > 180 && c.r < 90 && c.b < 140; };
  EXPECT_GT(p.Count(x0, y0, x1, y1, roadGrey), 1500) << "the streets";
  EXPECT_GT(p.Count(x0, y0, x1, y1, blue), 200) << "the route";
  // The stop lies ahead and to the right of the bus, which heads up the map from its middle.
  EXPECT_GT(p.Count((x0 + x1) / 2, y0, x1, (y0 + y1) / 2, yellow), 60) << "the stop";
  EXPECT_GT(p.Count(1140, 110, 1167, 140, green), 60) << "the bus in the middle";
  EXPECT_EQ(p.Count(x0, y0, x1, y1, green), p.Count(1140, 110, 1167, 140, green)) << "nowhere else";
  // Nothing of the map outside its square.
  EXPECT_EQ(p.Count(x0 - 25, y0, x0 - 3, y1, blue), 0);
  EXPECT_EQ(p.Count(x0, y1 + 3, x1, y1 + 25, yellow), 0);
}

TEST_F(CameraPadPictureTest, TheRearLampsAreDarkUntilTheirGroupsAreSwitchedOn) {
  const Picture& dark = Get("rear_dark");
  const Picture& lit = Get("rear_lit");
  if (!dark.Loaded() || !lit.Loaded()) {
    return;
  }
  EXPECT_LT(dark.Count(0, 0, 1280, 720, Red), 10) << "no red glows while the lamps are off";
  EXPECT_GT(lit.Count(0, 0, 1280, 720, Red), 80) << "brake and tail lamps glow red";
}

TEST_F(CameraPadPictureTest, TheInteriorViewShowsTheDashboardWithItsDial) {
  const Picture& p = Get("hood");
  if (!p.Loaded()) {
    return;
  }
  // The sky through the windscreen above, the dashboard across the bottom.
  const glm::vec3 sky = p.Around(640, 40);
  EXPECT_GT(sky.b, sky.r + 40.0f);
  EXPECT_LT(testing::Brightness(p.Around(640, 690)), 90.0f);
  // The dial: light ticks and numbers on its dark face, and the red needle, low in the middle.
  const auto light = [](glm::vec3 c) {
    return testing::Brightness(c) > 140.0f && std::abs(c.r - c.b) < 30.0f;
  };
  EXPECT_GT(p.Count(480, 380, 800, 720, light), 60) << "the dial's ticks and numbers";
  EXPECT_GT(p.Count(480, 380, 800, 720, Red), 40) << "the needle";
}

} // namespace
} // namespace citybus
