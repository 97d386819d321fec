// The LookTest junction drawn in a real 1280 x 720 window under Xvfb in each of the three
// looks, checked by its pixels for what a player would see.
#include "app/LookTestScene.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace citybus {
namespace {

using testing::Brightness;
using testing::Picture;

// Has to agree with the xvfbScreen string below and with the fixed pixel positions that the sky
// test reads.
constexpr glm::ivec2 kScreen{1280, 720};

// Where a point of the junction shows in the pictures: pixels from the top-left corner.
glm::ivec2 OnScreen(const glm::vec3& world) {
  // The camera is rebuilt from the scene's own constants, so a point given in metres can be found
  // in a screenshot without searching for it.
  const glm::mat4 view =
      glm::lookAtLH(LookTestScene::kEye, LookTestScene::kTarget, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(LookTestScene::kFieldOfView),
                            static_cast<float>(kScreen.x) / kScreen.y, 0.3f, 700.0f);
  const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
  // Dividing by w gives -1 to 1 on both axes with y upwards, while picture rows count downwards,
  // hence the subtraction in the row below. The centre 0, 0 becomes pixel 640, 360. This holds for
  // points in front of the eye, where w is positive.
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kScreen.x),
          static_cast<int>((0.5f - ndc.y * 0.5f) * kScreen.y)};
}

// Looks up the picture's colour around a world point. A point too near the border is a non-fatal
// failure and yields black, so the test runs on; with half at 6, columns 6 to 1273 are accepted.
glm::vec3 Patch(const Picture& p, const glm::vec3& world, int half = 6) {
  const glm::ivec2 at = OnScreen(world);
  if (at.x < half || at.y < half || at.x >= p.width - half || at.y >= p.height - half) {
    ADD_FAILURE() << world.x << ", " << world.z << " is off the picture";
    return glm::vec3(0.0f);
  }
  return p.Around(at.x, at.y, half);
}

// The spread between the strongest and weakest channel: 0 for pure grey, 20 for 200, 210, 220.
float Saturation(glm::vec3 c) {
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// Runs the program once per look for the whole suite, then lets the tests read the three finished
// pictures, because starting it again for each test would be slow.
class LookPictureTest : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    // Returning here leaves the picture map empty, which is how SetUp knows to skip.
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      return;
    }
    testing::TempDir dir;
    for (const char* look : {"day", "night", "snow"}) {
      testing::ProgramOptions options;
      options.wrapper = "xvfb-run";
      options.xvfbScreen = "1280x720x24";
      // Turns off the leak check at exit, so that leaks reported in a sanitizer build do not count
      // against the drawing.
      options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"},
                             {"XDG_CACHE_HOME", (dir.Path() / "cache").string()}};
      const std::string file = (dir.Path() / (std::string(look) + ".png")).string();
      const testing::ProgramResult run = RunProgram(
          {"--offline", "--data-dir", dir.Path().string(), "--scene", "LookTest", "--weather", look,
           "--frames", "20", "--fixed-dt", "0.02", "--screenshot", file},
          options);
      Logs()[look] = run.err;
      // An entry is made even when the file could not be loaded. The map is then not empty, so
      // SetUp fails with the program's log instead of skipping.
      Pictures().emplace(look, Picture::Load(file));
    }
  }
  void SetUp() override {
    if (Pictures().empty()) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    // A fatal failure here keeps the test body from running, so Get can rely on all three pictures
    // being present at the expected size.
    for (const char* look : {"day", "night", "snow"}) {
      ASSERT_TRUE(Pictures().at(look).Loaded()) << look << " was not drawn:\n" << Logs()[look];
      ASSERT_EQ(Pictures().at(look).width, kScreen.x);
      ASSERT_EQ(Pictures().at(look).height, kScreen.y);
    }
  }
  static const Picture& Get(const char* look) { return Pictures().at(look); }

private:
  // googletest makes a new fixture object for each test, so the pictures live in a function static
  // to outlast them.
  static std::map<std::string, Picture>& Pictures() {
    static std::map<std::string, Picture> pictures;
    return pictures;
  }
  static std::map<std::string, std::string>& Logs() {
    static std::map<std::string, std::string> logs;
    return logs;
  }
};

// Samples every fourth pixel both ways, 320 x 180 = 57600 of them. The divisor matches the loops
// because both sides are multiples of 4.
float MeanBrightness(const Picture& p) {
  double sum = 0.0;
  for (int y = 0; y < p.height; y += 4) {
    for (int x = 0; x < p.width; x += 4) {
      sum += Brightness(p.At(x, y));
    }
  }
  return static_cast<float>(sum / ((p.height / 4) * (p.width / 4)));
}

TEST_F(LookPictureTest, EachLookHasItsOwnSky) {
  // Open sky between the buildings, clear of the moon.
  const glm::vec3 day = Get("day").Around(760, 40, 12);
  const glm::vec3 night = Get("night").Around(760, 40, 12);
  const glm::vec3 snow = Get("snow").Around(760, 40, 12);
  EXPECT_GT(day.b, day.r + 60) << "a blue day sky";
  EXPECT_GT(day.b, 180);
  EXPECT_LT(Brightness(night), 45) << "a dark night sky";
  EXPECT_GT(night.b, night.r);
  EXPECT_GT(Brightness(snow), 150) << "a pale overcast";
  EXPECT_LT(Saturation(snow), 30) << "and grey, not blue";
  // The moon stands above the end of the street at night, and only then.
  const glm::ivec2 moon(633, 90);
  EXPECT_GT(Brightness(Get("night").Around(moon.x, moon.y, 3)), 180);
  EXPECT_GT(Get("night").Count(560, 0, 880, 300,
                               [](glm::vec3 c) { return c.r > 150 && c.g > 150 && c.b > 150; }),
            200)
      << "the moon and stars";
}

TEST_F(LookPictureTest, NightIsDarkerYetBrightUnderTheStreetLamps) {
  EXPECT_LT(MeanBrightness(Get("night")), 0.6f * MeanBrightness(Get("day")));
  // On the side street: under a lamp, and halfway between two lamps on the same side.
  for (const glm::vec3& bulb : LookTestScene::LampBulbs()) {
    if (bulb.x > 0.0f && bulb.x < 5.0f && bulb.z < -10.0f && bulb.z > -50.0f) {
      const glm::vec3 under(bulb.x, 0.0f, bulb.z);
      // Twelve metres further along the street from the bulb, at the same x and also on the
      // ground.
      const glm::vec3 between(bulb.x, 0.0f, bulb.z - 12.0f);
      const glm::vec3 pool = Patch(Get("night"), under);
      const glm::vec3 dark = Patch(Get("night"), between);
      // The added 8 keeps a nearly black street from passing on the ratio alone: a dark patch of
      // 10 asks for more than 24 under the lamp.
      EXPECT_GT(Brightness(pool), 1.6f * Brightness(dark) + 8.0f) << "lamp at z " << bulb.z;
      EXPECT_GT(pool.r, pool.b) << "warm lamp light";
      // By day the same two places are about as bright.
      EXPECT_LT(
          std::abs(Brightness(Patch(Get("day"), under)) - Brightness(Patch(Get("day"), between))),
          25.0f);
    }
  }
}

TEST_F(LookPictureTest, SnowLiesWhiteOnThePavementsAndVerges) {
  for (const glm::vec3& ground : {glm::vec3(-7.0f, 0.15f, -40.0f), glm::vec3(7.0f, 0.15f, -44.0f),
                                  glm::vec3(11.0f, 0.05f, -48.0f)}) {
    const glm::vec3 snow = Patch(Get("snow"), ground);
    const glm::vec3 day = Patch(Get("day"), ground);
    EXPECT_GT(Brightness(snow), 175.0f) << ground.x << ", " << ground.z;
    // The comparison with the day picture shows that the snow, not a pale paving colour, makes the
    // patch bright.
    EXPECT_GT(Brightness(snow), Brightness(day) + 40.0f) << ground.x << ", " << ground.z;
    EXPECT_LT(Saturation(snow), 45.0f) << ground.x << ", " << ground.z;
  }
}

} // namespace
} // namespace citybus
