// A wide run of static blocks is drawn into depth first, then lit once per pixel; the picture must
// be the one an ordinary depth-tested draw gives, with nothing missing on the occluder.
#include "platform/render/GlFixture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace citybus {
namespace {

using render_test::AddBox;
using render_test::AddCamera;
using render_test::AddSun;
using render_test::Colour;

struct PrepassCase {
  const char* name;
  float wallWidth;
  bool isStatic;
  int level;
  int prepassDraws;
};
void PrintTo(const PrepassCase& c, std::ostream* out) {
  *out << c.name;
}

class DepthPrepassTest : public render_test::GlFixture,
                         public ::testing::WithParamInterface<PrepassCase> {};

// A red wall across the view at z = 0, a green box hidden behind it and a blue box in front of it,
// seen from 2 m up looking along +z.
TEST_P(DepthPrepassTest, TheWallHidesWhatIsBehindItAndShowsWhole) {
  const PrepassCase& c = GetParam();
  quality.SetQualityLevel(c.level);
  world.ambientColour = {0.5f, 0.5f, 0.5f};
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 2.0f, -12.0f}, {0.0f, 0.0f, 1.0f});
    AddSun(scene, {0.2f, -0.7f, 1.0f});
    AddBox(scene, {0.0f, 5.0f, 0.0f}, {c.wallWidth, 10.0f, 1.0f}, Colour(0.9f, 0.1f, 0.1f),
           c.isStatic, "Wall");
    AddBox(scene, {0.0f, 1.5f, 8.0f}, {3.0f, 3.0f, 3.0f}, Colour(0.1f, 0.9f, 0.1f), false,
           "Hidden");
    AddBox(scene, {2.0f, 1.0f, -5.0f}, {1.0f, 1.0f, 1.0f}, Colour(0.1f, 0.1f, 0.9f), false,
           "Front");
  });
  const Bitmap frame = Frame();
  EXPECT_EQ(world.LastFrameStats().prepassDrawCalls, c.prepassDraws);
  // Every sampled point of the wall's face shows the wall: no hole where the lit pass failed to
  // meet the pre-pass's depth, and never the green box behind it.
  for (float x = -4.5f; x <= 4.5f; x += 1.5f) {
    for (float y = 0.5f; y <= 4.5f; y += 1.0f) {
      if (x > 0.5f && x < 4.5f && y < 2.5f) {
        continue; // the blue box stands in front here
      }
      const glm::vec3 seen = ColourAt(frame, {x, y, -0.5f});
      EXPECT_GT(seen.r, seen.g + 0.3f) << x << ", " << y;
      EXPECT_GT(seen.r, seen.b + 0.3f) << x << ", " << y;
    }
  }
  const glm::vec3 front = ColourAt(frame, {2.0f, 1.0f, -5.5f});
  EXPECT_GT(front.b, front.r + 0.2f) << "the box in front of the wall";
}

INSTANTIATE_TEST_SUITE_P(
    Walls, DepthPrepassTest,
    ::testing::Values(PrepassCase{"WideStaticWall", 80.0f, true, 2, 1},
                      PrepassCase{"WideStaticWallTopQuality", 80.0f, true, 5, 1},
                      PrepassCase{"WideStaticWallNoShadows", 80.0f, true, 0, 1},
                      PrepassCase{"NarrowStaticWall", 20.0f, true, 2, 0},
                      PrepassCase{"WideMovingWall", 80.0f, false, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace citybus
