// Far-off specks are left out of the picture, each at the size its quality level allows; the
// world's static blocks are always drawn.
#include "platform/render/GlFixture.h"
#include "platform/render/ScreenSize.h"

#include <gtest/gtest.h>
#include <ostream>

namespace citybus {
namespace {

using render_test::AddBox;
using render_test::AddCamera;
using render_test::Colour;

TEST(ScreenSizeTest, ShrinksWithDistanceAndFillsThePictureFromInside) {
  const Bounds cube{glm::vec3(-0.5f), glm::vec3(0.5f)};
  const float radius = 0.5f * std::sqrt(3.0f);
  // 90 degrees: the picture's half-height is the distance itself.
  EXPECT_NEAR(ScreenPixelsAcross(cube, {0.0f, 0.0f, -10.0f - radius}, 90.0f, 720),
              radius / 10.0f * 720.0f, 0.01f);
  EXPECT_LT(ScreenPixelsAcross(cube, {0.0f, 0.0f, -200.0f}, 60.0f, 720),
            ScreenPixelsAcross(cube, {0.0f, 0.0f, -100.0f}, 60.0f, 720));
  EXPECT_GT(ScreenPixelsAcross(cube, {0.0f, 0.0f, -100.0f}, 30.0f, 720),
            ScreenPixelsAcross(cube, {0.0f, 0.0f, -100.0f}, 60.0f, 720));
  EXPECT_GT(ScreenPixelsAcross(cube, {0.2f, 0.0f, 0.0f}, 60.0f, 720), 1e6f);
  EXPECT_EQ(ScreenPixelsAcross(Bounds{}, {0.0f, 0.0f, -10.0f}, 60.0f, 720), 0.0f);
}

struct SpeckCase {
  const char* name;
  float distance;
  int level;
  bool glows;
  bool isStatic;
  bool drawn;
};
void PrintTo(const SpeckCase& c, std::ostream* out) {
  *out << c.name;
}

class DetailCullTest : public render_test::GlFixture,
                       public ::testing::WithParamInterface<SpeckCase> {};

// A 20 cm box straight ahead of a 60-degree camera over 180 pixels: about 5.5 pixels across at
// 10 m, 1.5 at 36 m, a third of one at 150 m.
TEST_P(DetailCullTest, ASpeckIsDrawnOnlyWhileItIsBigEnough) {
  const SpeckCase& c = GetParam();
  quality.SetQualityLevel(c.level);
  world.ambientColour = {1.0f, 1.0f, 1.0f};
  MeshRenderer* speck = nullptr;
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}).farClip = 400.0f;
    auto material = Colour(0.9f, 0.2f, 0.2f);
    if (c.glows) {
      material->emissive = {1.0f, 0.8f, 0.3f};
    }
    speck =
        &AddBox(scene, {0.0f, 0.0f, c.distance}, glm::vec3(0.2f), material, c.isStatic, "Speck");
  });
  Frame();
  const int withSpeck = world.LastFrameStats().drawCalls;
  speck->SetEnabled(false);
  run.Frame();
  Frame();
  EXPECT_EQ(withSpeck - world.LastFrameStats().drawCalls, c.drawn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Specks, DetailCullTest,
    ::testing::Values(SpeckCase{"NearAtLowQuality", 10.0f, 0, false, false, true},
                      SpeckCase{"MiddleAtLowQuality", 36.0f, 2, false, false, false},
                      SpeckCase{"MiddleAtTopQuality", 36.0f, 5, false, false, true},
                      SpeckCase{"MiddleGlowingAtLowQuality", 36.0f, 2, true, false, true},
                      SpeckCase{"FarGlowingAtTopQuality", 150.0f, 5, true, false, false},
                      SpeckCase{"FarStaticAtLowQuality", 150.0f, 0, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace citybus
