// The drive drawn in a real window under Xvfb: the three views, a station stop and the complete
// panel at 1280 x 720, and the display on 4:3 and 19.5:9 windows, each checked by its pixels.
#include "platform/prefs/PreferenceStore.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::Picture;
using testing::ProgramOptions;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kToLevelOne = R"(frames 40
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/PickAndDrop/Button
wait 0.6
tap Canvas/LevelSelectionPanel/DayPage/Level1
wait 1.5
)";

constexpr const char* kViews = R"(screenshot DIR/follow.png
frames 2
key down C
frames 2
key up C
wait 0.3
screenshot DIR/interior.png
frames 2
key down C
frames 2
key up C
wait 0.3
screenshot DIR/orbit.png
frames 2
key down C
frames 2
key up C
key down Up
wait 7.3
key up Up
key down Down
wait 3
key up Down
wait 0.5
screenshot DIR/station.png
frames 2
key down Escape
frames 2
key up Escape
tap Canvas/PausePanel/Card/Restart
wait 1.5
key down Up
wait 18
key up Up
wait 0.5
screenshot DIR/complete.png
frames 2
quit
)";

constexpr const char* kHud = "screenshot DIR/hud.png\nframes 2\nquit\n";

bool Pedal(glm::vec3 c) {
  return c.g > 150 && c.r < 80 && c.b < 110;
}
bool Gold(glm::vec3 c) {
  return c.r > 200 && c.g > 150 && c.b < 110;
}

class DrivePictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
    prefs->SetInt("FirstTimePlay", 1);
    prefs->SetInt("FirstTime", 1);
    prefs->Save();
  }

  // Runs the walk in a window of the size, keeping the pictures in the data folder; offline, so
  // no banner covers the bottom of the pictures.
  void Walk(const std::string& steps, const std::string& size) {
    std::string script = std::string(kToLevelOne) + steps;
    for (std::size_t at = script.find("DIR"); at != std::string::npos; at = script.find("DIR")) {
      script.replace(at, 3, data.Path().string());
    }
    WriteFile(data.Path() / "walk.txt", script);
    ProgramOptions options;
    options.wrapper = "xvfb-run";
    options.xvfbScreen = "1600x900x24";
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const auto run = RunProgram({"--data-dir", data.Path().string(), "--script",
                                 (data.Path() / "walk.txt").string(), "--fixed-dt", "0.1",
                                 "--offline", "--window-size", size, "--test-world"},
                                options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  Picture Load(const std::string& name) {
    Picture picture = Picture::Load((data.Path() / name).string());
    EXPECT_TRUE(picture.Loaded()) << name;
    return picture;
  }

  TempDir data;
};

TEST_F(DrivePictureTest, TheViewsTheStationStopAndTheCompletePanel) {
  Walk(kViews, "1280x720");
  for (const char* view : {"follow.png", "interior.png", "orbit.png"}) {
    SCOPED_TRACE(view);
    const Picture picture = Load(view);
    ASSERT_TRUE(picture.Loaded());
    // The accelerator stands at the lower right of every driving view.
    EXPECT_GT(picture.Count(1130, 420, 1260, 640, Pedal), 4000);
  }
  const Picture follow = Load("follow.png");
  const Picture interior = Load("interior.png");
  ASSERT_TRUE(follow.Loaded() && interior.Loaded());
  // From the cab the middle of the view is a different picture from the one behind the bus.
  int differing = 0;
  for (int y = 200; y < 500; y += 10) {
    for (int x = 400; x < 880; x += 10) {
      differing += glm::length(follow.At(x, y) - interior.At(x, y)) > 40.0f ? 1 : 0;
    }
  }
  EXPECT_GT(differing, 300);

  const Picture station = Load("station.png");
  ASSERT_TRUE(station.Loaded());
  // The display gives way to the station camera; the grade shows at the top.
  EXPECT_LT(station.Count(1130, 420, 1260, 640, Pedal), 50);
  EXPECT_GT(station.Count(400, 100, 880, 180, Gold), 100);

  const Picture complete = Load("complete.png");
  ASSERT_TRUE(complete.Loaded());
  EXPECT_GT(complete.Count(400, 110, 880, 190, Gold), 300);
  EXPECT_LT(complete.Count(1130, 420, 1260, 640, Pedal), 50);
}

TEST_F(DrivePictureTest, TheDisplayFitsFourByThreeAndNineteenAndAHalfByNine) {
  for (const auto& [size, width] : {std::pair{"960x720", 960}, {"1560x720", 1560}}) {
    SCOPED_TRACE(size);
    Walk(kHud, size);
    const Picture hud = Load("hud.png");
    ASSERT_TRUE(hud.Loaded());
    EXPECT_EQ(hud.width, width);
    // Accelerator at the right edge, the paddles' blue at the left, nothing cut off.
    EXPECT_GT(hud.Count(width - 140, 420, width - 20, 640, Pedal), 3000);
    EXPECT_GT(hud.Count(10, 460, 300, 640,
                        [](glm::vec3 c) { return c.b > 180 && c.r < 80 && c.g < 150; }),
              6000);
  }
}

} // namespace
} // namespace citybus
