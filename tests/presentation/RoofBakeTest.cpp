// Roofs in the light bake: a tube along z with walls and a thin roof, its road dark under the
// roof but for the lamps hung under it.
#include "presentation/HeightGrid.h"
#include "presentation/LightBaker.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

constexpr int kSize = 64;
constexpr float kRoofBottom = 5.5f;
constexpr float kRoofTop = 5.8f;
// The tube runs from z 16 to z 52 between walls at x 24..25 and 35..36, which bear its roof;
// its road is x 25..35.
const std::vector<BakeBox> kTube{{{24, 0, 16}, {25, kRoofBottom, 52}},
                                 {{35, 0, 16}, {36, kRoofBottom, 52}},
                                 {{24, kRoofBottom, 16}, {36, kRoofTop, 52}}};
// The tube's two light strips, hung just under the roof 15 m apart, and the road between them.
const std::vector<glm::vec3> kStrips{{30.5f, kRoofBottom - 0.1f, 25.5f},
                                     {30.5f, kRoofBottom - 0.1f, 40.5f}};
constexpr glm::vec2 kBetween{30.5f, 33.5f};

BakeSurface Ground() {
  BakeSurface ground;
  ground.positions = {{0, 0, 0}, {0, 0, kSize}, {kSize, 0, kSize}, {kSize, 0, 0}};
  ground.normals.assign(4, {0, 1, 0});
  ground.lightmapUvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ground.indices = {0, 1, 2, 0, 2, 3};
  return ground;
}

LightBakeInput TubeInput() {
  LightBakeInput input;
  input.resolution = kSize;
  input.surfaces = {Ground()};
  input.boxes = kTube;
  for (const glm::vec3& strip : kStrips) {
    input.lamps.push_back(BakeLamp{strip, {1, 1, 1}, 44.0f, 16.0f});
  }
  input.looks[0] = {{1.0f, 1.0f, 1.0f}, {0.6f, 0.6f, 0.6f}, false, 1.0f, 0.04f};
  input.looks[1] = {{0.4f, 0.4f, 0.4f}, {0.1f, 0.1f, 0.1f}, true, 10.0f};
  input.looks[2] = {{1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.7f}, false, 1.0f, 0.02f};
  return input;
}

int At(const BakedLightmaps& baked, int look, float x, float z) {
  return baked.looks[static_cast<std::size_t>(look)]
      .front()
      .AtFromBottom(static_cast<int>(x), static_cast<int>(z))
      .r;
}

TEST(HeightGridRoofTest, UnderARoofTheSkyIsHiddenAndOutsideItIsNot) {
  const HeightGrid grid(kTube, {0, 0, kSize, kSize});
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 deep(kBetween.x, 0, kBetween.y);
  EXPECT_TRUE(grid.Covered(deep));
  EXPECT_FALSE(grid.Covered({30.5f, 0, 10.5f})) << "before the mouth";
  EXPECT_FALSE(grid.Covered({30.5f, kRoofTop + 0.5f, 32.5f})) << "on the roof";
  EXPECT_LT(grid.SkyVisibility(deep, up), 0.05f);
  EXPECT_GT(grid.View(deep, up).roof, 0.6f);
  EXPECT_GT(grid.SkyVisibility({30.5f, 0, 4.5f}, up), 0.8f);
  EXPECT_NEAR(grid.SkyVisibility({30.5f, kRoofTop, 32.5f}, up), 1.0f, 1e-5f);
  // From outside to the middle of the tube the sky closes in step by step.
  float before = 2.0f;
  for (float z : {8.5f, 14.5f, 17.5f, 21.5f, 26.5f}) {
    const float sky = grid.SkyVisibility({30.5f, 0, z}, up);
    EXPECT_LT(sky, before) << "at z " << z;
    before = sky;
  }
  // The roof's underside looks down at the dark road, not up at the sky.
  const SkyView underside = grid.View({30.5f, kRoofBottom, 32.5f}, {0, -1, 0});
  EXPECT_EQ(underside.sky, 0.0f);
  EXPECT_EQ(underside.roof, 1.0f);
  // Where the roof rests on the walls it only makes them taller; over the road it hangs.
  EXPECT_FLOAT_EQ(grid.HeightAt(24.5f, 32.5f), kRoofTop);
  EXPECT_FLOAT_EQ(grid.HeightAt(30.5f, 32.5f), 0.0f);
}

TEST(HeightGridRoofTest, LampsUnderARoofReachTheRoadAndTheRoofHidesWhatIsAboveIt) {
  const HeightGrid grid(kTube, {0, 0, kSize, kSize});
  for (const glm::vec3& strip : kStrips) {
    EXPECT_TRUE(grid.Covered(strip));
    EXPECT_FALSE(grid.Blocked(strip, {strip.x, 0.05f, strip.z}));
    EXPECT_FALSE(grid.Blocked(strip, {strip.x + 3.0f, 0.05f, strip.z + 6.0f}));
  }
  // A lamp over the roof does not light the road under it, even straight down through a roof
  // thinner than a step.
  EXPECT_TRUE(grid.Blocked({30.5f, 10.0f, 32.5f}, {30.5f, 0.1f, 32.5f}));
  EXPECT_TRUE(grid.Blocked({30.5f, 10.0f, 32.5f}, {33.5f, 0.1f, 35.5f}));
  // Along the road under the roof, and in the open beside the tube, nothing is in the way.
  EXPECT_FALSE(grid.Blocked({30.5f, 2.0f, 8.5f}, {30.5f, 2.0f, 44.5f}));
  EXPECT_FALSE(grid.Blocked({10.5f, 10.0f, 32.5f}, {10.5f, 0.1f, 32.5f}));
}

TEST(RoofBakeTest, TheRoadUnderTheRoofIsDarkByDayButForItsLampsPools) {
  const BakedLightmaps baked = LightBaker::Bake(TubeInput());
  for (int look : {0, 2}) {
    SCOPED_TRACE(look == 0 ? "day" : "snow");
    const int outside = At(baked, look, 30.5f, 6.5f);
    const int under = At(baked, look, kStrips[0].x, kStrips[0].z);
    const int between = At(baked, look, kBetween.x, kBetween.y);
    EXPECT_GE(outside, 240);
    EXPECT_LT(between, outside * 4 / 10) << "the tube's road is clearly darker";
    EXPECT_GT(under, between + 15) << "a pool under each strip";
    if (look == 2) {
      // Snow's soft light casts no shadows: the lightmap alone keeps its tube dark.
      EXPECT_LT(under, outside * 7 / 10) << "the strips do not light the tube like daylight";
    }
    // The mouth fades from outside to inside.
    const int mouth = At(baked, look, 30.5f, 17.5f);
    EXPECT_LT(mouth, outside);
    EXPECT_GT(mouth, between);
  }
  // A street lamp in the open stays dark by day.
  LightBakeInput street = TubeInput();
  street.lamps.push_back(BakeLamp{{10.5f, 6.0f, 6.5f}, {1, 1, 1}, 44.0f, 16.0f});
  const BakedLightmaps withStreetLamp = LightBaker::Bake(street);
  EXPECT_EQ(At(withStreetLamp, 0, 10.5f, 6.5f), At(baked, 0, 10.5f, 6.5f));
  EXPECT_GT(At(withStreetLamp, 1, 10.5f, 6.5f), At(baked, 1, 10.5f, 6.5f) + 40);
  // A look that gives the covered lamps nothing leaves the tube dark all through.
  LightBakeInput unlit = TubeInput();
  unlit.looks[0].coveredLamps = 0.0f;
  const BakedLightmaps dark = LightBaker::Bake(unlit);
  EXPECT_NEAR(At(dark, 0, kStrips[0].x, kStrips[0].z), At(dark, 0, kBetween.x, kBetween.y), 6);
  EXPECT_LT(At(dark, 0, kStrips[0].x, kStrips[0].z), At(baked, 0, kStrips[0].x, kStrips[0].z) - 60);
}

TEST(RoofBakeTest, AtNightTheStripsLightTheRoadUnderThem) {
  const BakedLightmaps baked = LightBaker::Bake(TubeInput());
  const int under = At(baked, 1, kStrips[1].x, kStrips[1].z);
  const int between = At(baked, 1, kBetween.x, kBetween.y);
  EXPECT_GT(under, between + 40);
  EXPECT_GT(under, At(baked, 0, kStrips[1].x, kStrips[1].z)) << "brighter than by day";
  // Without the roof the same lamps light the road the same at night: the roof hides nothing
  // from them.
  LightBakeInput open = TubeInput();
  open.boxes.pop_back();
  const BakedLightmaps unroofed = LightBaker::Bake(open);
  EXPECT_NEAR(At(unroofed, 1, kStrips[1].x, kStrips[1].z), under, 12);
  // And without the roof the day is bright in the tube, its strips unlit.
  EXPECT_GT(At(unroofed, 0, kBetween.x, kBetween.y), 200);
  EXPECT_NEAR(At(unroofed, 0, kStrips[1].x, kStrips[1].z), At(unroofed, 0, kBetween.x, kBetween.y),
              2);
}

} // namespace
} // namespace citybus
