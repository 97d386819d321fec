// Light adds and multiplies in linear light, and colours (of materials, textures and glows) are
// chosen as they look on screen: a surface under white light shows its colour as chosen, and a
// quarter of the light is a quarter of the photons, not a quarter of the screen value.
#include "GlFixture.h"
#include "platform/render/ColourSpace.h"

#include <gtest/gtest.h>
#include <optional>

namespace citybus::render_test {
namespace {

struct LightCase {
  const char* name;
  float colour;
  // A grey texel of the surface's texture, if it has one.
  std::optional<std::uint8_t> texel;
  // A grey texel of its lightmap (light, not a colour), if it has one.
  std::optional<std::uint8_t> lightmap;
  float lightmapScale;
  // White sky light (a screen colour) and white sun straight on the face (a strength).
  float ambient;
  float sun;
  float glow;
  float shown;
};
void PrintTo(const LightCase& c, std::ostream* out) {
  *out << c.name;
}

float Grey(std::uint8_t byte) {
  return static_cast<float>(byte) / 255.0f;
}

class LinearLightTest : public GlFixture, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LinearLightTest, TheFaceShowsWhatLinearLightMakesOfIt) {
  const LightCase c = GetParam();
  world.ambientColour = glm::vec3(c.ambient);
  world.sky = Sky{glm::vec3(0.0f), glm::vec3(0.0f)};
  if (c.lightmap) {
    Bitmap light(1, 1, {*c.lightmap, *c.lightmap, *c.lightmap, 255});
    auto texture = std::make_shared<Texture>(light, TextureWrap::Clamp, false);
    texture->HoldsData();
    world.lightmaps = {texture};
  }
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
    if (c.sun > 0.0f) {
      DirectionalLight& sun = AddSun(scene, {0.0f, 0.0f, 1.0f});
      sun.colour = glm::vec3(1.0f);
      sun.intensity = c.sun;
    }
    auto material = Colour(c.colour, c.colour, c.colour);
    material->specular = 0.0f;
    material->emissive = glm::vec3(c.glow);
    material->lightmapScale = c.lightmapScale;
    if (c.texel) {
      material->texture = std::make_shared<Texture>(
          Bitmap(2, 2, {*c.texel, *c.texel, *c.texel, 255}), TextureWrap::Repeat, false);
    }
    MeshRenderer& box = AddBox(scene, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, material);
    box.receiveShadows = false;
    if (c.lightmap) {
      box.lightmapIndex = 0;
    }
  });
  const glm::vec3 shown = ColourAt(Frame(), {0.0f, 1.0f, -1.0f});
  EXPECT_NEAR(shown.r, c.shown, 2.5f / 255.0f);
  EXPECT_NEAR(shown.g, shown.r, 1.5f / 255.0f);
  EXPECT_NEAR(shown.b, shown.r, 1.5f / 255.0f);
}

const float kQuarterSun = ColourSpace::Srgb(0.25f);

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearLightTest,
    ::testing::Values(
        LightCase{"WhiteLightShowsTheColourAsChosen", 0.5f, {}, {}, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f},
        LightCase{"AQuarterOfTheSunIsAQuarterOfTheLight",
                  1.0f,
                  {},
                  {},
                  1.0f,
                  0.0f,
                  0.25f,
                  0.0f,
                  kQuarterSun},
        LightCase{"AGreySurfaceUnderAQuarterOfTheSun",
                  0.5f,
                  {},
                  {},
                  1.0f,
                  0.0f,
                  0.25f,
                  0.0f,
                  ColourSpace::Srgb(0.25f * ColourSpace::Linear(0.5f))},
        LightCase{"ATextureUnderWhiteLightShowsItsOwnColour",
                  1.0f,
                  128,
                  {},
                  1.0f,
                  1.0f,
                  0.0f,
                  0.0f,
                  Grey(128)},
        LightCase{"ATexturesColourIsLitInLinearLight",
                  1.0f,
                  128,
                  {},
                  1.0f,
                  0.0f,
                  0.25f,
                  0.0f,
                  ColourSpace::Srgb(0.25f * ColourSpace::Linear(Grey(128)))},
        LightCase{"ALightmapHoldsLightNotAColour",
                  1.0f,
                  {},
                  64,
                  1.0f,
                  1.0f,
                  0.0f,
                  0.0f,
                  ColourSpace::Srgb(Grey(64))},
        LightCase{"ALightmapStoringAQuarterOfItsLightWithASurfaceFourTimesBrighter",
                  0.5f,
                  {},
                  64,
                  4.0f,
                  1.0f,
                  0.0f,
                  0.0f,
                  ColourSpace::Srgb(ColourSpace::Linear(0.5f) * 4.0f * Grey(64))},
        LightCase{
            "AGlowShowsItsColourAsChosenInTheDark", 0.0f, {}, {}, 1.0f, 0.0f, 0.0f, 0.6f, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace citybus::render_test
