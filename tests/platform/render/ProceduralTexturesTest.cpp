/*
 * Draws textures from seeds and judges the pixels by statistics and sample points, so no reference
 * images are needed. A table of generators goes through the checks common to them: repeatable for
 * a seed, seamless from side to side, and opaque. The tests after it look at one kind of picture
 * each, finding windows through the same rectangle function a caller can use and road lines
 * through the style's own measurements. Two brightness helpers serve both halves.
 */
#include "platform/render/ProceduralTextures.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace citybus {
namespace {

// Wraps a generator so that only the seed is left to choose; style, size and share of lit windows
// are fixed in the table.
struct TextureCase {
  const char* name;
  std::function<std::shared_ptr<Texture>(std::uint64_t seed)> make;
};
void PrintTo(const TextureCase& c, std::ostream* out) {
  *out << c.name;
}

const FacadeStyle kFacade{};
const RoadStyle kRoad{};

// Alpha is left out. The bytes are added as ints, so white reaches 765 without wrapping and gives
// 1.
float Brightness(glm::u8vec4 c) {
  return (c.r + c.g + c.b) / (3.0f * 255.0f);
}

// Differences are made positive row by row, so a lighter row cannot cancel a darker one. The
// columns need not be neighbours, which lets the caller compare the last with the first.
float MeanStep(const Bitmap& image, int fromX, int toX) {
  float sum = 0.0f;
  for (int y = 0; y < image.Height(); ++y) {
    sum += std::abs(Brightness(image.At(fromX, y)) - Brightness(image.At(toX, y)));
  }
  return sum / image.Height();
}

class ProceduralTextureTest : public ::testing::TestWithParam<TextureCase> {};

TEST_P(ProceduralTextureTest, SameSeedSamePixelsOtherSeedOthers) {
  const auto first = GetParam().make(7);
  const auto again = GetParam().make(7);
  const auto other = GetParam().make(8);
  EXPECT_EQ(first->Pixels().Bytes(), again->Pixels().Bytes());
  EXPECT_NE(first->Pixels().Bytes(), other->Pixels().Bytes());
}

// Repeated across a building or a road, the seam between two copies must look like any other
// pair of neighbouring columns.
TEST_P(ProceduralTextureTest, TilesWithoutASeam) {
  // Copied by value, since the texture returned by make is gone at the end of this line.
  const Bitmap image = GetParam().make(3)->Pixels();
  const int w = image.Width();
  float inside = 0.0f;
  for (int x = 1; x < w; ++x) {
    inside += MeanStep(image, x - 1, x) / (w - 1);
  }
  // The fixed 0.02 keeps the limit fair for nearly flat pictures: an average step of 0.03 allows a
  // seam of 0.08, and an average of 0 still allows 0.02. Only the left and right sides are
  // compared, not top and bottom.
  EXPECT_LE(MeanStep(image, w - 1, 0), inside * 2.0f + 0.02f);
}

TEST_P(ProceduralTextureTest, IsOpaque) {
  const Bitmap image = GetParam().make(5)->Pixels();
  // Pixels are four bytes with alpha last, so this visits bytes 3, 7, 11 and so on.
  for (std::size_t i = 3; i < image.Bytes().size(); i += 4) {
    ASSERT_EQ(image.Bytes()[i], 255);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Textures, ProceduralTextureTest,
    ::testing::Values(
        TextureCase{"facade",
                    [](auto seed) { return ProceduralTextures::WindowGrid(kFacade, seed); }},
        TextureCase{
            "lights",
            [](auto seed) { return ProceduralTextures::WindowLights(kFacade, 0.5f, seed); }},
        TextureCase{"road",
                    [](auto seed) { return ProceduralTextures::RoadMarkings(kRoad, seed); }},
        TextureCase{"asphalt", [](auto seed) { return ProceduralTextures::Asphalt(128, seed); }},
        TextureCase{"snow", [](auto seed) { return ProceduralTextures::Snow(128, seed); }},
        TextureCase{"paving", [](auto seed) { return ProceduralTextures::Paving(128, seed); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralTexturesTest, FacadeHasGlassInsideEveryWindowAndWallBetween) {
  const Bitmap image = ProceduralTextures::WindowGrid(kFacade, 1)->Pixels();
  for (int floor = 0; floor < kFacade.floors; ++floor) {
    for (int column = 0; column < kFacade.columns; ++column) {
      const glm::ivec4 r = ProceduralTextures::WindowRect(kFacade, column, floor);
      // The rectangle holds two opposite corners, (x, y) and (z, w); an empty one would make the
      // samples below meaningless.
      ASSERT_LT(r.x, r.z);
      ASSERT_LT(r.y, r.w);
      // Glass is bluish and darker than the warm wall; a blind is pale, so check the top half.
      const glm::u8vec4 pane = image.At((r.x + r.z) / 2, r.w - 2);
      EXPECT_GT(pane.b, pane.r) << column << "," << floor;
      // Four pixels to the left of the window. In column 0 this also needs a margin at least that
      // wide.
      const glm::u8vec4 wall = image.At(r.x - 4, (r.y + r.w) / 2);
      EXPECT_GT(wall.r, wall.b) << column << "," << floor;
    }
  }
}

TEST(ProceduralTexturesTest, WindowLightsGlowOnlyInWindowsAndAboutAsOftenAsAsked) {
  // 16 x 16 gives the 256 windows that the share below is divided by; change both together.
  const FacadeStyle many{16, 16, 512};
  const Bitmap image = ProceduralTextures::WindowLights(many, 0.3f, 11)->Pixels();
  int lit = 0;
  for (int floor = 0; floor < many.floors; ++floor) {
    for (int column = 0; column < many.columns; ++column) {
      const glm::ivec4 r = ProceduralTextures::WindowRect(many, column, floor);
      lit += image.At((r.x + r.z) / 2, (r.y + r.w) / 2).r > 200 ? 1 : 0;
      // The pixel diagonally outside the window's corner must be pure black, so light does not
      // spill onto the wall.
      EXPECT_EQ(image.At(r.x - 1, r.y - 1), glm::u8vec4(0, 0, 0, 255));
    }
  }
  // Chance decides each window, so about 77 are expected and anything from 57 to 97 passes.
  EXPECT_NEAR(lit / 256.0f, 0.3f, 0.08f);
  const Bitmap dark = ProceduralTextures::WindowLights(many, 0.0f, 11)->Pixels();
  for (std::size_t i = 0; i < dark.Bytes().size(); ++i) {
    ASSERT_EQ(dark.Bytes()[i], i % 4 == 3 ? 255 : 0);
  }
}

TEST(ProceduralTexturesTest, RoadHasEdgeLinesAndADashedCentreLine) {
  const RoadStyle road{};
  const Bitmap image = ProceduralTextures::RoadMarkings(road, 2)->Pixels();
  // Takes u from 0 up to but not including 1; u = 1 would land one column past the edge.
  auto column = [&](float u) { return static_cast<int>(u * road.width); };
  // Rows from the top: v near 1 is the top row, v near 0 the bottom one.
  auto row = [&](float v) { return static_cast<int>((1.0f - v) * road.length); };
  auto painted = [&](int x, int y) { return Brightness(image.At(x, y)) > 0.7f; };
  // Several heights show that the edge lines are unbroken. The lane at 0.3 and the strip outside
  // the line at 0.01 must stay bare.
  for (float v : {0.1f, 0.4f, 0.6f, 0.9f}) {
    EXPECT_TRUE(painted(column(road.edgeInset), row(v))) << v;
    EXPECT_TRUE(painted(column(1.0f - road.edgeInset), row(v))) << v;
    EXPECT_FALSE(painted(column(0.3f), row(v))) << v;
    EXPECT_FALSE(painted(column(0.01f), row(v))) << v;
  }
  // One height falls on a dash and the other in a gap, so neither a solid line nor a missing one
  // passes.
  EXPECT_TRUE(painted(column(0.5f), row(0.25f)));
  EXPECT_FALSE(painted(column(0.5f), row(0.75f)));
}

TEST(ProceduralTexturesTest, SnowIsBrighterThanAsphalt) {
  const Bitmap snow = ProceduralTextures::Snow(64, 1)->Pixels();
  const Bitmap asphalt = ProceduralTextures::Asphalt(64, 1)->Pixels();
  float snowSum = 0.0f;
  float asphaltSum = 0.0f;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      snowSum += Brightness(snow.At(x, y));
      asphaltSum += Brightness(asphalt.At(x, y));
    }
  }
  // 4096 is the 64 x 64 pixels; averaging keeps single bright or dark grains from deciding.
  EXPECT_GT(snowSum / 4096.0f, 0.8f);
  EXPECT_LT(asphaltSum / 4096.0f, 0.4f);
}

TEST(ProceduralTexturesTest, PavingIsPaleSlabsWithDarkerJoints) {
  const Bitmap paving = ProceduralTextures::Paving(128, 1)->Pixels();
  const Bitmap asphalt = ProceduralTextures::Asphalt(128, 1)->Pixels();
  float pavingSum = 0.0f;
  float asphaltSum = 0.0f;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      pavingSum += Brightness(paving.At(x, y));
      asphaltSum += Brightness(asphalt.At(x, y));
    }
  }
  // Both pictures have the same number of pixels, so the sums compare without dividing.
  EXPECT_GT(pavingSum, asphaltSum * 1.6f) << "a pavement stands out from the road";
  // Four slabs a side: joints along every 32nd row and column, slab in between.
  for (int slab = 0; slab < 4; ++slab) {
    // Joints fall on pixels 0, 32, 64 and 96, and slab middles on 16, 48, 80 and 112.
    const int joint = slab * 32;
    const int middle = joint + 16;
    EXPECT_LT(Brightness(paving.At(joint, middle)), Brightness(paving.At(middle, middle)) - 0.05f);
    EXPECT_LT(Brightness(paving.At(middle, joint)), Brightness(paving.At(middle, middle)) - 0.05f);
  }
  // Four pixels for four slabs would leave one each, with room for the joint but none for the
  // slab.
  EXPECT_THROW(ProceduralTextures::Paving(4, 1), std::invalid_argument);
}

TEST(ProceduralTexturesTest, RefusesSizesItCannotDraw) {
  EXPECT_THROW(ProceduralTextures::Asphalt(2, 1), std::invalid_argument);
  EXPECT_THROW(ProceduralTextures::WindowGrid(FacadeStyle{64, 4, 256}, 1), std::invalid_argument);
  EXPECT_THROW(ProceduralTextures::WindowGrid(FacadeStyle{0, 4, 256}, 1), std::invalid_argument);
}

} // namespace
} // namespace citybus
