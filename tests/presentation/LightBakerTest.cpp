#include "presentation/LightBaker.h"

#include "presentation/HeightGrid.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace citybus {
namespace {

constexpr int kSize = 64;

// A flat square of ground, 64 m a side from (0, 0), whose lightmap covers it one texel a metre.
BakeSurface Ground(int lightmap = 0) {
  BakeSurface ground;
  ground.lightmap = lightmap;
  ground.positions = {{0, 0, 0}, {0, 0, kSize}, {kSize, 0, kSize}, {kSize, 0, 0}};
  ground.normals.assign(4, {0, 1, 0});
  ground.lightmapUvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ground.indices = {0, 1, 2, 0, 2, 3};
  return ground;
}

LightBakeInput Input() {
  LightBakeInput input;
  input.resolution = kSize;
  input.surfaces = {Ground()};
  input.looks[0] = {{1.0f, 1.0f, 1.0f}, {0.2f, 0.2f, 0.2f}, false, 1.0f};
  input.looks[1] = {{0.4f, 0.4f, 0.4f}, {0.1f, 0.1f, 0.1f}, true, 4.0f};
  input.looks[2] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, false, 1.0f};
  return input;
}

// The texel over ground point (x, z) in a look's first lightmap.
glm::u8vec4 At(const BakedLightmaps& baked, int look, float x, float z) {
  const Bitmap& image = baked.looks[static_cast<std::size_t>(look)].front();
  return image.AtFromBottom(static_cast<int>(x), static_cast<int>(z));
}

TEST(LightBakerTest, OpenGroundSeesTheWholeSkyAndAWallsFootSeesLess) {
  LightBakeInput input = Input();
  input.boxes = {{{30, 0, 20}, {40, 30, 44}}};
  const BakedLightmaps baked = LightBaker::Bake(input);
  ASSERT_EQ(baked.looks[0].size(), 1u);
  EXPECT_EQ(baked.looks[0][0].Width(), kSize);
  const int open = At(baked, 0, 4.5f, 4.5f).r;
  const int foot = At(baked, 0, 28.5f, 32.5f).r;
  const int street = At(baked, 0, 20.5f, 32.5f).r;
  EXPECT_GE(open, 250);
  EXPECT_LT(foot, street);
  EXPECT_LT(street, open);
  // Snow's shade is lighter than day's: the same foot of the wall is less dark.
  EXPECT_GT(At(baked, 2, 28.5f, 32.5f).r, foot);
}

TEST(LightBakerTest, ALampLightsAPoolUnderItUnlessABoxStandsInTheWay) {
  LightBakeInput input = Input();
  input.lamps = {BakeLamp{{16, 6, 16}, {1, 1, 1}, 3.0f, 14.0f}};
  const BakedLightmaps lit = LightBaker::Bake(input);
  const int under = At(lit, 1, 16.5f, 16.5f).r;
  const int edge = At(lit, 1, 16.5f, 22.5f).r;
  const int beyond = At(lit, 1, 16.5f, 40.5f).r;
  EXPECT_GT(under, edge);
  EXPECT_GT(edge, beyond);
  EXPECT_NEAR(beyond, 0.4 / 4.0 * 255, 2.0);
  // Day and snow take no lamps.
  EXPECT_EQ(At(lit, 0, 16.5f, 16.5f), At(lit, 0, 40.5f, 40.5f));

  // A wall beside the lamp: the ground behind it stays dark, the ground before it is lit.
  input.lamps[0].intensity = 8.0f;
  const BakedLightmaps open = LightBaker::Bake(input);
  input.boxes = {{{18, 0, 8}, {19, 12, 24}}};
  const BakedLightmaps walled = LightBaker::Bake(input);
  EXPECT_LT(At(walled, 1, 21.5f, 16.5f).r, At(open, 1, 21.5f, 16.5f).r - 30);
  EXPECT_NEAR(At(walled, 1, 10.5f, 16.5f).r, At(open, 1, 10.5f, 16.5f).r, 8);
}

TEST(LightBakerTest, AGlowLightsTheGroundInFrontOfItOnly) {
  LightBakeInput input = Input();
  input.glows = {BakeGlow{{32, 1.5f, 32}, {0, 0, -1}, {6, 3}, {1, 1, 1}, 3.0f, 10.0f}};
  const BakedLightmaps baked = LightBaker::Bake(input);
  const int front = At(baked, 1, 32.5f, 29.5f).r;
  const int behind = At(baked, 1, 32.5f, 34.5f).r;
  EXPECT_GT(front, behind + 30);
}

TEST(LightBakerTest, TexelsBesideAChartTakeItsLightAndTheRestTheOpenSky) {
  LightBakeInput input = Input();
  // A small lamp-lit square in one corner of the lightmap only.
  BakeSurface patch = Ground();
  for (glm::vec2& uv : patch.lightmapUvs) {
    uv *= 0.25f;
  }
  input.surfaces = {patch};
  input.lamps = {BakeLamp{{2, 3, 2}, {1, 1, 1}, 8.0f, 100.0f}};
  const BakedLightmaps baked = LightBaker::Bake(input);
  const Bitmap& night = baked.looks[1].front();
  // Texel 15 is the chart's last row; 16 and 17 are the filled border.
  EXPECT_NEAR(night.AtFromBottom(3, 16).r, night.AtFromBottom(3, 15).r, 12);
  EXPECT_NEAR(night.AtFromBottom(3, 17).r, night.AtFromBottom(3, 15).r, 12);
  EXPECT_EQ(night.AtFromBottom(40, 40).r, static_cast<int>(0.4f / 4.0f * 255 + 0.5f));
}

TEST(LightBakerTest, TheSameInputBakesTheSameTexelsOnAnyNumberOfThreads) {
  LightBakeInput input = Input();
  input.boxes = {{{30, 0, 20}, {40, 30, 44}}, {{5, 0, 5}, {12, 8, 9}}};
  input.lamps = {BakeLamp{{16, 6, 16}}, BakeLamp{{45, 6, 50}}};
  const BakedLightmaps one = LightBaker::Bake(input, 1);
  const BakedLightmaps four = LightBaker::Bake(input, 4);
  for (std::size_t look = 0; look < 3; ++look) {
    EXPECT_EQ(one.looks[look][0].Bytes(), four.looks[look][0].Bytes()) << "look " << look;
  }
}

TEST(LightBakerTest, InputThatCannotBeBakedIsRefused) {
  const struct {
    const char* what;
    void (*spoil)(LightBakeInput&);
  } cases[] = {
      {"no lightmap", [](LightBakeInput& i) { i.lightmapCount = 0; }},
      {"a lightmap too big", [](LightBakeInput& i) { i.resolution = 8192; }},
      {"a surface past the lightmaps", [](LightBakeInput& i) { i.surfaces[0].lightmap = 1; }},
      {"fewer uvs than corners", [](LightBakeInput& i) { i.surfaces[0].lightmapUvs.pop_back(); }},
      {"an index past the corners", [](LightBakeInput& i) { i.surfaces[0].indices[4] = 9; }},
      {"half a triangle", [](LightBakeInput& i) { i.surfaces[0].indices.pop_back(); }},
  };
  for (const auto& c : cases) {
    LightBakeInput input = Input();
    c.spoil(input);
    EXPECT_THROW(LightBaker::Bake(input), std::invalid_argument) << c.what;
  }
}

TEST(HeightGridTest, SkyAndLampsAreHiddenOnlyByBoxesInTheWay) {
  // Two tall blocks with a 10 m street between them.
  const HeightGrid grid({{{0, 0, 0}, {20, 40, 100}}, {{30, 0, 0}, {50, 40, 100}}}, {0, 0, 50, 100});
  const glm::vec3 up(0, 1, 0);
  EXPECT_NEAR(grid.SkyVisibility({-100, 0, 50}, up), 1.0f, 1e-5f);
  EXPECT_LT(grid.SkyVisibility({-40, 0, 50}, up), 1.0f);
  EXPECT_LT(grid.SkyVisibility({25, 0, 50}, up), 0.5f);
  EXPECT_NEAR(grid.SkyVisibility({25, 41, 50}, up), 1.0f, 1e-5f);
  // A wall facing away from the blocks sees its whole half of the sky.
  EXPECT_NEAR(grid.SkyVisibility({-0.01f, 5, 50}, {-1, 0, 0}), 1.0f, 1e-5f);
  EXPECT_LT(grid.SkyVisibility({20.01f, 5, 50}, {1, 0, 0}), 0.5f);
  EXPECT_FLOAT_EQ(grid.HeightAt(10, 50), 40.0f);
  EXPECT_FLOAT_EQ(grid.HeightAt(25, 50), 0.0f);
  EXPECT_TRUE(grid.Blocked({-5, 1, 50}, {25, 1, 50}));
  EXPECT_FALSE(grid.Blocked({22, 1, 10}, {28, 6, 90}));
  EXPECT_FALSE(grid.Blocked({-5, 45, 50}, {25, 45, 50}));
}

} // namespace
} // namespace citybus
