// The whole program draws the fixture scene in a real window under Xvfb; the picture is checked
// by its pixels.
#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <glm/glm.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace citybus {
namespace {

using testing::ProgramOptions;
using testing::RunProgram;
using testing::TempDir;

using testing::Brightness;
using testing::Picture;

// The program runs once for the whole suite, and the tests only read the shared picture and log,
// so their order does not matter.
class FixturePictureTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Returning early leaves picture_ null, which SetUp turns into a skip for each test.
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      return;
    }
    TempDir data;
    const std::string file = (data.Path() / "fixture.png").string();
    ProgramOptions options;
    options.wrapper = "xvfb-run";
    options.xvfbScreen = "1280x720x24";
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    // Fixed frame times, so the bus has settled the same way on every run.
    const testing::ProgramResult run =
        RunProgram({"--data-dir", data.Path().string(), "--scene", "Fixture", "--fixed-dt", "0.02",
                    "--frames", "60", "--screenshot", file},
                   options);
    // The log is kept so that SetUp can show it when the run left no picture to load.
    log_ = new std::string(run.err);
    picture_ = new Picture(Picture::Load(file));
  }
  static void TearDownTestSuite() {
    delete picture_;
    delete log_;
    // The pointers are cleared because a repeated run of the suite in one process would otherwise
    // find them dangling. Deleting null after a skipped setup does nothing.
    picture_ = nullptr;
    log_ = nullptr;
  }
  void SetUp() override {
    // This test comes first because the lines below dereference the pointer. A skip or a failed
    // ASSERT in SetUp also keeps the test body from running.
    if (picture_ == nullptr) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    ASSERT_NE(picture_->pixels, nullptr) << "no screenshot was written:\n" << *log_;
    // The tests name fixed pixel positions, which point at the right things only in a picture of
    // this size.
    ASSERT_EQ(picture_->width, 1280);
    ASSERT_EQ(picture_->height, 720);
  }
  static Picture* picture_;
  static std::string* log_;
};

Picture* FixturePictureTest::picture_ = nullptr;
std::string* FixturePictureTest::log_ = nullptr;

TEST_F(FixturePictureTest, SkyAboveGroundBelow) {
  const glm::vec3 sky = picture_->Around(250, 150);
  // The margin asks for a clear blue rather than a bright grey: with red at 120, blue must be
  // above 160.
  EXPECT_GT(sky.b, sky.r + 40.0f) << "sky is blue";
  EXPECT_GT(sky.b, 150.0f);
  const glm::vec3 ground = picture_->Around(640, 660);
  EXPECT_LT(std::abs(ground.r - ground.b), 25.0f) << "the pad is grey";
  EXPECT_GT(Brightness(ground), 120.0f) << "and lit";
}

TEST_F(FixturePictureTest, TheBusStandsInItsOwnColour) {
  const glm::vec3 front = picture_->Around(470, 420, 3);
  EXPECT_GT(front.r, 150.0f);
  EXPECT_GT(front.g, 100.0f);
  // Blue is limited relative to red, so the bound follows the shading: red at 200 allows blue
  // below 80.
  EXPECT_LT(front.b, 0.4f * front.r) << "yellow";
}

TEST_F(FixturePictureTest, TheBusThrowsAShadowDarkerThanTheLitGround) {
  // Both samples lie on the ground. If the lit one measures 150, the shadow must fall between 10
  // and 90: clearly darker, yet not black.
  const float shadow = Brightness(picture_->Around(800, 398, 3));
  const float lit = Brightness(picture_->Around(900, 520, 3));
  EXPECT_LT(shadow, 0.6f * lit);
  EXPECT_GT(shadow, 10.0f) << "ambient light still reaches it";
}

TEST_F(FixturePictureTest, TheTitleLabelIsDrawnWhereItStands) {
  EXPECT_GT(picture_->CountWhite(25, 30, 310, 72), 300) << "white text in the title's place";
  // The first count alone would also pass for a label that ran too far to the right.
  EXPECT_EQ(picture_->CountWhite(320, 30, 380, 72), 0) << "and none beside it";
}

TEST_F(FixturePictureTest, TheWidgetsAreDrawnOverTheWorld) {
  const glm::vec3 fuel = picture_->Around(1230, 50, 3);
  EXPECT_GT(fuel.g, 150.0f) << "the radial fill covers the top-right quarter of its dial";
  // Sky has more blue than green, so a fill that covered the whole dial would fail here.
  const glm::vec3 unfilled = picture_->Around(1190, 100, 2);
  EXPECT_LT(unfilled.g, unfilled.b) << "the rest of the dial is empty (sky shows through)";
  const glm::vec3 horn = picture_->Around(60, 620, 3);
  EXPECT_GT(horn.r, 150.0f);
  EXPECT_LT(horn.g, 80.0f) << "the red horn button";
}

} // namespace
} // namespace citybus
