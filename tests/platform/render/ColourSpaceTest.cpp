/*
 * Checks the conversion between sRGB screen values and linear light in both directions. Chosen
 * points of the curve are compared with known results, all 256 byte levels make a round trip, and
 * whole colours cover alpha and values outside 0 to 1.
 */
#include "platform/render/ColourSpace.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

struct ColourCase {
  float srgb;
  float linear;
};

// Points of the sRGB curve: its ends, its straight foot, the knee and the middle greys.
class ColourSpaceTest : public ::testing::TestWithParam<ColourCase> {};

// The tolerance of 0.0001 is far below one byte step, which is 1/255 or about 0.0039.
TEST_P(ColourSpaceTest, ScreenColoursAndLinearLightTurnIntoEachOther) {
  const ColourCase c = GetParam();
  EXPECT_NEAR(ColourSpace::Linear(c.srgb), c.linear, 1e-4f) << c.srgb;
  EXPECT_NEAR(ColourSpace::Srgb(c.linear), c.srgb, 1e-4f) << c.linear;
}

INSTANTIATE_TEST_SUITE_P(Curve, ColourSpaceTest,
                         ::testing::Values(ColourCase{0.0f, 0.0f},
                                           ColourCase{0.02f, 0.02f / 12.92f},
                                           ColourCase{0.04045f, 0.0031308f},
                                           ColourCase{0.5f, 0.21404f},
                                           ColourCase{72.0f / 255.0f, 0.06480f},
                                           ColourCase{0.8f, 0.60383f}, ColourCase{1.0f, 1.0f}));

TEST(ColourSpaceMoreTest, EveryByteComesBackAsItself) {
  for (int byte = 0; byte < 256; ++byte) {
    const float srgb = static_cast<float>(byte) / 255.0f;
    const float back = ColourSpace::Srgb(ColourSpace::Linear(srgb)) * 255.0f;
    // The cast truncates, so 0.5 is added first: 71.9999 becomes 72.4999 and then 72, not 71.
    EXPECT_EQ(static_cast<int>(back + 0.5f), byte);
  }
}

TEST(ColourSpaceMoreTest, ChannelsTurnAloneAlphaStaysAndBrighterThanWhiteKeepsGrowing) {
  const glm::vec4 linear = ColourSpace::Linear(glm::vec4(1.0f, 0.5f, 0.0f, 0.5f));
  EXPECT_FLOAT_EQ(linear.r, 1.0f);
  EXPECT_NEAR(linear.g, 0.21404f, 1e-4f);
  EXPECT_FLOAT_EQ(linear.b, 0.0f);
  EXPECT_FLOAT_EQ(linear.a, 0.5f) << "coverage is not a colour";
  const glm::vec3 back = ColourSpace::Srgb(glm::vec3(linear));
  EXPECT_NEAR(back.g, 0.5f, 1e-4f);
  // A tint a little over white brightens a little; nothing goes below black.
  EXPECT_GT(ColourSpace::Linear(1.05f), 1.05f);
  // Coming back as 1.4 shows that neither direction clamps at white.
  EXPECT_NEAR(ColourSpace::Srgb(ColourSpace::Linear(1.4f)), 1.4f, 1e-4f);
  EXPECT_EQ(ColourSpace::Linear(-0.2f), 0.0f);
  EXPECT_EQ(ColourSpace::Srgb(-0.2f), 0.0f);
}

} // namespace
} // namespace citybus
