#include "platform/render/ColourSpace.h"
#include "platform/render/GlFixture.h"
#include "platform/render/PointLight.h"
#include "platform/render/SpotLight.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using render_test::AddBox;
using render_test::AddCamera;
using render_test::AddSun;
using render_test::Colour;
using render_test::LookAlong;

const glm::vec3 kGround{0.30f, 0.60f, 0.25f};
const glm::vec3 kRed{0.9f, 0.05f, 0.05f};

class RenderPixelsTest : public render_test::GlFixture {
protected:
  void SetUp() override {
    GlFixture::SetUp();
    world.sky = Sky{{0.70f, 0.80f, 0.95f}, {0.15f, 0.35f, 0.90f}};
    world.ambientColour = {0.35f, 0.35f, 0.35f};
  }

  static MeshRenderer& AddGround(Scene& scene, const glm::vec3& colour = kGround) {
    SceneObject& ground = scene.CreateObject("Ground");
    return ground.AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(MeshBuilder::Plane({400.0f, 400.0f})),
        Colour(colour.r, colour.g, colour.b));
  }
  // Daylight over a green ground, seen from 2 m up looking level along +z, the sun behind.
  static void Daylight(Scene& scene) {
    AddGround(scene);
    AddSun(scene, {0.0f, -0.6f, 1.0f});
    AddCamera(scene, {0.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
  }
  // Night: almost no ambient light and no sun, so only glow and lamps show.
  void Night() {
    world.ambientColour = {0.02f, 0.02f, 0.03f};
    world.sky = Sky{{0.02f, 0.02f, 0.05f}, {0.0f, 0.0f, 0.02f}};
  }
  static bool IsRed(const glm::vec3& c) { return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f; }
};

TEST_F(RenderPixelsTest, SkyAboveTheHorizonGroundBelow) {
  run.Start(Daylight);
  const Bitmap frame = Frame();
  const int middle = kWidth / 2;
  for (int y = kHeight / 2 + 4; y < kHeight; y += 8) {
    const glm::vec3 sky = ColourAtPixel(frame, {middle, y});
    EXPECT_GT(sky.b, sky.r + 0.1f) << "row " << y;
    EXPECT_GT(sky.b, sky.g) << "row " << y;
  }
  for (int y = 0; y < kHeight / 2 - 4; y += 8) {
    const glm::vec3 ground = ColourAtPixel(frame, {middle, y});
    EXPECT_GT(ground.g, ground.r) << "row " << y;
    EXPECT_GT(ground.g, ground.b) << "row " << y;
  }
  // Deeper blue overhead than at the horizon.
  EXPECT_LT(ColourAtPixel(frame, {middle, kHeight - 1}).r,
            ColourAtPixel(frame, {middle, kHeight / 2 + 4}).r - 0.1f);
}

TEST_F(RenderPixelsTest, ARedBoxStandsOnTheGroundInTheMiddle) {
  run.Start([](Scene& scene) {
    Daylight(scene);
    AddBox(scene, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, Colour(kRed.r, kRed.g, kRed.b));
  });
  const Bitmap frame = Frame();
  // The face towards the camera is lit by the sun behind it; drawn inside out, the far
  // faces' backs would show instead, in their own shade.
  const glm::vec3 face = ColourAt(frame, {0.0f, 0.5f, -0.5f});
  EXPECT_TRUE(IsRed(face)) << face.r << " " << face.g << " " << face.b;
  EXPECT_GT(face.r, 0.7f);
  const glm::vec3 beside = ColourAt(frame, {-2.0f, 0.0f, -0.5f});
  EXPECT_GT(beside.g, beside.r);
}

struct ShadowCase {
  int level;
  bool shadowed;
};
void PrintTo(const ShadowCase& c, std::ostream* out) {
  *out << "quality " << c.level;
}

class ShadowTest : public RenderPixelsTest, public ::testing::WithParamInterface<ShadowCase> {};

// A 2 m post with the sun at 45 degrees to the right: its shadow falls 2 m along +x.
TEST_P(ShadowTest, ThePostsShadowDarkensTheGroundOnlyWhenQualityAllows) {
  quality.SetQualityLevel(GetParam().level);
  run.Start([](Scene& scene) {
    AddGround(scene, {0.8f, 0.8f, 0.8f});
    AddBox(scene, {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, Colour(0.5f, 0.5f, 0.5f));
    AddSun(scene, {1.0f, -1.0f, 0.0f});
    AddCamera(scene, {0.0f, 6.0f, -8.0f}, {0.0f, -6.0f, 8.0f});
  });
  const Bitmap frame = Frame();
  const float shade = Brightness(ColourAt(frame, {1.5f, 0.0f, 0.0f}));
  const float lit = Brightness(ColourAt(frame, {-1.5f, 0.0f, 0.0f}));
  // Lit ground well clear of the post is the same on both sides: no speckled self-shadowing.
  const float farLit = Brightness(ColourAt(frame, {4.5f, 0.0f, 0.0f}));
  EXPECT_NEAR(farLit, lit, 0.03f);
  if (GetParam().shadowed) {
    EXPECT_LT(shade, lit * 0.75f) << "shade " << shade << " lit " << lit;
  } else {
    EXPECT_NEAR(shade, lit, 0.03f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShadowTest,
                         ::testing::Values(ShadowCase{0, false}, ShadowCase{1, false},
                                           ShadowCase{2, true}, ShadowCase{5, true}),
                         [](const auto& info) {
                           return "Quality" + std::to_string(info.param.level);
                         });

TEST_F(RenderPixelsTest, GlowStaysBrightAtNightAndInFog) {
  Night();
  world.fog = Fog{true, {0.02f, 0.02f, 0.05f}, 1.0f, 8.0f};
  run.Start([](Scene& scene) {
    AddGround(scene);
    AddCamera(scene, {0.0f, 1.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
    AddBox(scene, {-1.5f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, Colour(1.0f, 1.0f, 1.0f));
    auto lamp = Colour(0.0f, 0.0f, 0.0f);
    lamp->emissive = {1.0f, 0.9f, 0.6f};
    AddBox(scene, {1.5f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, lamp);
  });
  const Bitmap frame = Frame();
  EXPECT_GT(Brightness(ColourAt(frame, {1.5f, 1.0f, -0.5f})), 0.75f);
  EXPECT_LT(Brightness(ColourAt(frame, {-1.5f, 1.0f, -0.5f})), 0.1f);
}

TEST_F(RenderPixelsTest, FogBlendsAFarObjectTowardsTheFogColour) {
  const glm::vec3 fogColour{0.8f, 0.2f, 0.8f};
  world.ambientColour = {1.0f, 1.0f, 1.0f};
  run.Start([](Scene& scene) {
    AddCamera(scene, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AddBox(scene, {-1.0f, 1.0f, 6.0f}, {1.0f, 1.0f, 1.0f}, Colour(kRed.r, kRed.g, kRed.b));
    AddBox(scene, {8.0f, 1.0f, 82.0f}, {4.0f, 4.0f, 4.0f}, Colour(kRed.r, kRed.g, kRed.b));
  });
  const glm::vec3 nearFace{-1.0f, 1.0f, 5.5f};
  const glm::vec3 farFace{8.0f, 1.0f, 80.0f};

  const Bitmap clear = Frame();
  EXPECT_LT(glm::distance(ColourAt(clear, farFace), kRed), 0.1f);

  world.fog = Fog{true, fogColour, 10.0f, 100.0f};
  const Bitmap foggy = Frame();
  // 80 m is 70/90 of the way into the fog, in linear light.
  const glm::vec3 expected = ColourSpace::Srgb(
      glm::mix(ColourSpace::Linear(kRed), ColourSpace::Linear(fogColour), 70.0f / 90.0f));
  EXPECT_LT(glm::distance(ColourAt(foggy, farFace), expected), 0.08f);
  EXPECT_LT(glm::distance(ColourAt(foggy, nearFace), kRed), 0.1f);
}

struct Hiding {
  const char* name;
  bool isStatic;
  std::function<void(Engine&, MeshRenderer&)> hide;
  // Brings it back, when that is possible.
  std::function<void(MeshRenderer&)> restore;
};
void PrintTo(const Hiding& c, std::ostream* out) {
  *out << c.name;
}

class HiddenObjectTest : public RenderPixelsTest, public ::testing::WithParamInterface<Hiding> {};

TEST_P(HiddenObjectTest, IsNoLongerDrawn) {
  MeshRenderer* box = nullptr;
  run.Start([&](Scene& scene) {
    Daylight(scene);
    box = &AddBox(scene, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Colour(kRed.r, kRed.g, kRed.b),
                  GetParam().isStatic);
  });
  const glm::vec3 face{0.0f, 1.0f, -1.0f};
  ASSERT_TRUE(IsRed(ColourAt(Frame(), face)));
  GetParam().hide(run.engine, *box);
  EXPECT_FALSE(IsRed(ColourAt(Frame(), face)));
  if (GetParam().restore) {
    GetParam().restore(*box);
    EXPECT_TRUE(IsRed(ColourAt(Frame(), face)));
  }
}

const auto kDeactivate = [](Engine&, MeshRenderer& r) { r.Object().SetActive(false); };
const auto kReactivate = [](MeshRenderer& r) { r.Object().SetActive(true); };
const auto kDestroyObject = [](Engine& e, MeshRenderer& r) { e.Scenes().Destroy(r.Object()); };
const auto kDestroyRenderer = [](Engine& e, MeshRenderer& r) { e.Scenes().Destroy(r); };
const auto kDisable = [](Engine&, MeshRenderer& r) { r.SetEnabled(false); };
const auto kEnable = [](MeshRenderer& r) { r.SetEnabled(true); };
// The camera leaves layer 3 out.
const auto kToUnseenLayer = [](Engine&, MeshRenderer& r) {
  r.Object().GetScene().FindObjectOfType<Camera>()->cullingMask = ~(1u << 3);
  r.Object().SetLayer(3);
};
const auto kToSeenLayer = [](MeshRenderer& r) { r.Object().SetLayer(0); };

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenObjectTest,
    ::testing::Values(Hiding{"Deactivated", false, kDeactivate, kReactivate},
                      Hiding{"StaticDeactivated", true, kDeactivate, kReactivate},
                      Hiding{"Destroyed", false, kDestroyObject, {}},
                      Hiding{"StaticDestroyed", true, kDestroyObject, {}},
                      Hiding{"RendererDestroyed", false, kDestroyRenderer, {}},
                      Hiding{"StaticRendererDestroyed", true, kDestroyRenderer, {}},
                      Hiding{"Disabled", false, kDisable, kEnable},
                      Hiding{"StaticDisabled", true, kDisable, kEnable},
                      Hiding{"OnALayerTheCameraSkips", false, kToUnseenLayer, kToSeenLayer}),
    [](const auto& info) { return std::string(info.param.name); });

struct CameraOrder {
  const char* name;
  float redDepth;
  float blueDepth;
  bool blueEnabled;
  bool blueWins;
};
void PrintTo(const CameraOrder& c, std::ostream* out) {
  *out << c.name;
}

class CameraOrderTest : public RenderPixelsTest,
                        public ::testing::WithParamInterface<CameraOrder> {};

// Two cameras far apart, each facing its own box: a big red one and a small blue one, both in
// the middle of their views. The later camera draws over the earlier one without clearing it.
TEST_P(CameraOrderTest, TheHigherDepthCamerasViewWins) {
  Camera* red = nullptr;
  Camera* blue = nullptr;
  run.Start([&](Scene& scene) {
    red = &AddCamera(scene, {0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, "RedView");
    AddBox(scene, {0.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 0.5f}, Colour(kRed.r, kRed.g, kRed.b));
    blue = &AddCamera(scene, {100.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, "BlueView");
    AddBox(scene, {100.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, Colour(0.05f, 0.05f, 0.9f));
  });
  world.ambientColour = {1.0f, 1.0f, 1.0f};
  red->depth = GetParam().redDepth;
  blue->depth = GetParam().blueDepth;
  blue->enabled = GetParam().blueEnabled;
  EXPECT_EQ(world.MainCamera(), GetParam().blueWins ? blue : red);

  const Bitmap frame = Frame();
  const glm::vec3 middle = ColourAtPixel(frame, {kWidth / 2, kHeight / 2});
  EXPECT_EQ(middle.b > 0.5f, GetParam().blueWins) << middle.r << " " << middle.b;
  EXPECT_EQ(IsRed(middle), !GetParam().blueWins);
  // Beside the small blue box the red one still shows: the later camera cleared only depth.
  EXPECT_TRUE(IsRed(ColourAtPixel(frame, {kWidth / 2 + 40, kHeight / 2})));
}

INSTANTIATE_TEST_SUITE_P(Depths, CameraOrderTest,
                         ::testing::Values(CameraOrder{"BlueHigher", 0.0f, 1.0f, true, true},
                                           CameraOrder{"RedHigher", 3.0f, 1.0f, true, false},
                                           CameraOrder{"BlueOff", 0.0f, 1.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second camera on the right half of the screen, facing empty sky: it leaves the first
// camera's red wall showing unless it draws its own sky.
TEST_F(RenderPixelsTest, ACameraOnPartOfTheScreenDrawsOnlyThere) {
  Camera* mirror = nullptr;
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, "Main");
    AddBox(scene, {0.0f, 1.0f, 0.0f}, {30.0f, 30.0f, 0.5f}, Colour(kRed.r, kRed.g, kRed.b));
    mirror = &AddCamera(scene, {0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, -1.0f}, "Mirror");
  });
  world.ambientColour = {1.0f, 1.0f, 1.0f};
  mirror->depth = 1.0f;
  mirror->viewport = {0.5f, 0.0f, 0.5f, 1.0f};
  const glm::vec2 left{kWidth / 4, kHeight / 2};
  const glm::vec2 right{kWidth * 3 / 4, kHeight / 2};

  Bitmap frame = Frame();
  EXPECT_TRUE(IsRed(ColourAtPixel(frame, left)));
  EXPECT_TRUE(IsRed(ColourAtPixel(frame, right)));
  mirror->alwaysDrawSky = true;
  frame = Frame();
  EXPECT_TRUE(IsRed(ColourAtPixel(frame, left)));
  const glm::vec3 sky = ColourAtPixel(frame, right);
  EXPECT_GT(sky.b, sky.r + 0.1f);
}

struct BatchCase {
  const char* name;
  bool isStatic;
  bool sun;
  int drawCalls;
};
void PrintTo(const BatchCase& c, std::ostream* out) {
  *out << c.name;
}

class BatchingTest : public RenderPixelsTest, public ::testing::WithParamInterface<BatchCase> {};

// 40 boxes of one material in view. The sky is one draw; with the sun each caster is drawn
// again into the shadow map (all of them: the map covers the view).
TEST_P(BatchingTest, StaticBoxesOfOneMaterialAreDrawnTogether) {
  constexpr int kBoxes = 40;
  world.ambientColour = {1.0f, 1.0f, 1.0f};
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 12.0f, -12.0f}, {0.0f, -1.0f, 1.0f});
    if (GetParam().sun) {
      AddSun(scene, {0.3f, -1.0f, 0.4f});
    }
    const auto brick = Colour(0.6f, 0.3f, 0.2f);
    for (int i = 0; i < kBoxes; ++i) {
      AddBox(scene, {(i % 8) * 2.0f - 7.0f, 0.5f, (i / 8) * 2.0f}, {1.0f, 1.0f, 1.0f}, brick,
             GetParam().isStatic);
    }
  });
  const Bitmap frame = Frame();
  const FrameStats& stats = world.LastFrameStats();
  // The edge-smoothing pass is one more triangle over the screen.
  const int smoothing = quality.Preset().smoothEdges ? 1 : 0;
  EXPECT_EQ(stats.drawCalls, GetParam().drawCalls + smoothing);
  EXPECT_EQ(stats.triangles, (kBoxes * 12 + 1) + (GetParam().sun ? kBoxes * 12 : 0) + smoothing);
  // Merged or not, the boxes are where they were put.
  for (const glm::vec3 top : {glm::vec3(-7.0f, 1.0f, 0.0f), glm::vec3(7.0f, 1.0f, 8.0f)}) {
    const glm::vec3 seen = ColourAt(frame, top);
    EXPECT_GT(seen.r, seen.b + 0.2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BatchingTest,
                         ::testing::Values(BatchCase{"Static", true, false, 2},
                                           BatchCase{"Moving", false, false, 41},
                                           BatchCase{"StaticWithShadows", true, true, 3},
                                           BatchCase{"MovingWithShadows", false, true, 81}),
                         [](const auto& info) { return std::string(info.param.name); });

// A glowing red card, tilted, on a plain blue sky: along a row through it, smoothed edges blend
// the two colours, rough ones never do.
TEST_F(RenderPixelsTest, EdgesAreSmoothedOnlyAboveTheLowestQuality) {
  world.ambientColour = glm::vec3(0.0f);
  world.sky = Sky{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
  run.Start([](Scene& scene) {
    AddCamera(scene, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    auto glow = Colour(0.0f, 0.0f, 0.0f);
    glow->emissive = {1.0f, 0.0f, 0.0f};
    AddBox(scene, {0.0f, 0.0f, 6.0f}, {2.0f, 2.0f, 0.1f}, glow)
        .GetTransform()
        .SetEulerAngles({0.0f, 0.0f, 20.0f});
  });
  auto blended = [&](const Bitmap& frame) {
    int count = 0;
    for (int y = kHeight / 2 - 20; y <= kHeight / 2 + 20; y += 10) {
      for (int x = 0; x < kWidth; ++x) {
        const float r = ColourAtPixel(frame, {x, y}).r;
        count += r > 0.15f && r < 0.85f ? 1 : 0;
      }
    }
    return count;
  };
  quality.SetQualityLevel(0);
  EXPECT_EQ(blended(Frame()), 0);
  quality.SetQualityLevel(5);
  EXPECT_GE(blended(Frame()), 10);
  quality.SetQualityLevel(0);
  EXPECT_EQ(blended(Frame()), 0);
}

class LightmapTest : public RenderPixelsTest, public ::testing::WithParamInterface<bool> {};

// A two-texel lightmap, a quarter bright on the left and full on the right: each box picks its
// half through its scale and offset.
TEST_P(LightmapTest, EachRendererMultipliesInItsPartOfTheLightmap) {
  Bitmap texels(2, 1);
  texels.Set(0, 0, {64, 64, 64, 255});
  texels.Set(1, 0, {255, 255, 255, 255});
  world.lightmaps = {std::make_shared<Texture>(texels, TextureWrap::Clamp, false)};
  world.lightmaps[0]->HoldsData();
  world.ambientColour = {0.8f, 0.8f, 0.8f};
  const bool isStatic = GetParam();
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 1.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
    const auto white = Colour(1.0f, 1.0f, 1.0f);
    MeshRenderer& dim = AddBox(scene, {-2.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, white, isStatic);
    dim.lightmapIndex = 0;
    dim.lightmapScaleOffset = {0.5f, 1.0f, 0.0f, 0.0f};
    MeshRenderer& bright = AddBox(scene, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, white, isStatic);
    bright.lightmapIndex = 0;
    bright.lightmapScaleOffset = {0.5f, 1.0f, 0.5f, 0.0f};
    AddBox(scene, {2.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, white, isStatic);
  });
  const Bitmap frame = Frame();
  const float dim = Brightness(ColourAt(frame, {-2.0f, 1.0f, -0.5f}));
  const float bright = Brightness(ColourAt(frame, {0.0f, 1.0f, -0.5f}));
  const float none = Brightness(ColourAt(frame, {2.0f, 1.0f, -0.5f}));
  EXPECT_NEAR(none, 0.8f, 0.03f);
  EXPECT_NEAR(bright, none, 0.03f);
  // The lightmap holds light: a quarter of it in linear light.
  EXPECT_NEAR(dim, ColourSpace::Srgb(ColourSpace::Linear(none) * 64.0f / 255.0f), 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Renderers, LightmapTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Static" : "Moving"; });

struct LampCase {
  const char* name;
  bool spot;
  glm::vec3 lamp;
  glm::vec3 litPoint;
  glm::vec3 darkPoint;
};
void PrintTo(const LampCase& c, std::ostream* out) {
  *out << c.name;
}

class LampTest : public RenderPixelsTest, public ::testing::WithParamInterface<LampCase> {};

TEST_P(LampTest, LightsTheGroundWithinItsReachOnly) {
  Night();
  run.Start([&](Scene& scene) {
    AddGround(scene, {0.9f, 0.9f, 0.9f});
    AddCamera(scene, {0.0f, 6.0f, -6.0f}, {0.0f, -0.6f, 1.0f});
    SceneObject& lamp = scene.CreateObject("Lamp");
    lamp.GetTransform().SetPosition(GetParam().lamp);
    LookAlong(lamp.GetTransform(), {0.0f, -1.0f, 0.0f});
    if (GetParam().spot) {
      auto& spot = lamp.AddComponent<SpotLight>();
      spot.spotAngle = 30.0f;
      spot.range = 10.0f;
      spot.intensity = 1.5f;
    } else {
      auto& point = lamp.AddComponent<PointLight>();
      point.range = 4.0f;
      point.intensity = 1.5f;
    }
  });
  const Bitmap frame = Frame();
  EXPECT_GT(Brightness(ColourAt(frame, GetParam().litPoint)), 0.3f);
  EXPECT_LT(Brightness(ColourAt(frame, GetParam().darkPoint)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Lamps, LampTest,
    ::testing::Values(
        // 5 m away is past a 4 m reach.
        LampCase{"Point", false, {0.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 5.0f}, {4.0f, 0.0f, 8.0f}},
        // 2.5 m aside from 3 m up is 40 degrees off the beam, outside its 15 degree half-angle,
        // though well within its reach.
        LampCase{"Spot", true, {0.0f, 3.0f, 5.0f}, {0.0f, 0.0f, 5.0f}, {2.5f, 0.0f, 5.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight lamps in a row along the ground, each over its own box, more than the lowest level's
// four a draw: each box is lit by the lamp over it, whichever lamps are nearest the camera.
TEST_F(RenderPixelsTest, EveryObjectGetsTheLampsNearItself) {
  Night();
  quality.SetQualityLevel(QualitySettings::kLowest);
  ASSERT_LT(quality.Preset().maxLocalLights, 8);
  run.Start([](Scene& scene) {
    AddCamera(scene, {0.0f, 14.0f, -12.0f}, {0.0f, -0.8f, 1.0f});
    for (int i = 0; i < 8; ++i) {
      const float x = (static_cast<float>(i) - 3.5f) * 4.0f;
      AddBox(scene, {x, 0.25f, 6.0f}, {2.0f, 0.5f, 2.0f}, Colour(0.9f, 0.9f, 0.9f));
      SceneObject& lamp = scene.CreateObject("Lamp" + std::to_string(i));
      lamp.GetTransform().SetPosition({x, 1.5f, 6.0f});
      auto& light = lamp.AddComponent<PointLight>();
      light.range = 2.5f;
      light.intensity = 1.5f;
    }
  });
  const Bitmap frame = Frame();
  for (int i = 0; i < 8; ++i) {
    const float x = (static_cast<float>(i) - 3.5f) * 4.0f;
    EXPECT_GT(Brightness(ColourAt(frame, {x, 0.5f, 6.0f})), 0.3f) << "box " << i;
  }
}

// A plain box wholly past the fog's end is not drawn at all (it would only be fog colour); a
// glowing one there still is, as glow shines through fog.
TEST_F(RenderPixelsTest, WhatLiesWhollyInTheFogIsSkippedUnlessItGlows) {
  world.fog = Fog{true, {0.5f, 0.5f, 0.5f}, 5.0f, 20.0f};
  auto glow = Colour(0.0f, 0.0f, 0.0f);
  glow->emissive = {1.0f, 0.0f, 0.0f};
  std::vector<MeshRenderer*> boxes;
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    boxes.push_back(
        &AddBox(scene, {0.0f, 1.0f, -30.0f}, glm::vec3(1.0f), Colour(0.9f, 0.1f, 0.1f)));
    boxes.push_back(&AddBox(scene, {0.0f, 1.0f, 15.0f}, glm::vec3(1.0f), Colour(0.9f, 0.1f, 0.1f)));
    boxes.push_back(&AddBox(scene, {0.0f, 1.0f, 30.0f}, glm::vec3(1.0f), Colour(0.9f, 0.1f, 0.1f)));
    boxes.push_back(&AddBox(scene, {0.0f, 1.0f, 30.0f}, glm::vec3(1.0f), glow));
  });
  auto drawCallsWith = [&](std::size_t shown) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      boxes[i]->SetEnabled(i == shown);
    }
    Frame();
    return world.LastFrameStats().drawCalls;
  };
  const int sky = drawCallsWith(0); // behind the camera: only the sky is drawn
  EXPECT_EQ(drawCallsWith(1), sky + 1) << "inside the fog";
  EXPECT_EQ(drawCallsWith(2), sky) << "past its end";
  EXPECT_EQ(drawCallsWith(3), sky + 1) << "glowing past its end";
}

// Quarters of a texture: red top left, green top right, blue bottom left, white bottom right.
TEST_F(RenderPixelsTest, TexturesShowTheRightWayUpOnAFaceTowardsTheCamera) {
  Bitmap quarters(2, 2);
  quarters.Set(0, 0, {255, 0, 0, 255});
  quarters.Set(1, 0, {0, 255, 0, 255});
  quarters.Set(0, 1, {0, 0, 255, 255});
  quarters.Set(1, 1, {255, 255, 255, 255});
  world.ambientColour = {1.0f, 1.0f, 1.0f};
  run.Start([&](Scene& scene) {
    AddCamera(scene, {0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
    auto painted = Colour(1.0f, 1.0f, 1.0f);
    painted->texture = std::make_shared<Texture>(quarters, TextureWrap::Clamp, false);
    AddBox(scene, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, painted);
  });
  const Bitmap frame = Frame();
  EXPECT_LT(glm::distance(ColourAt(frame, {-0.5f, 1.5f, -1.0f}), glm::vec3(1, 0, 0)), 0.05f);
  EXPECT_LT(glm::distance(ColourAt(frame, {0.5f, 1.5f, -1.0f}), glm::vec3(0, 1, 0)), 0.05f);
  EXPECT_LT(glm::distance(ColourAt(frame, {-0.5f, 0.5f, -1.0f}), glm::vec3(0, 0, 1)), 0.05f);
  EXPECT_LT(glm::distance(ColourAt(frame, {0.5f, 0.5f, -1.0f}), glm::vec3(1, 1, 1)), 0.05f);
}

TEST_F(RenderPixelsTest, AMirroredObjectStillShowsItsOutside) {
  run.Start([](Scene& scene) {
    Daylight(scene);
    AddBox(scene, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Colour(kRed.r, kRed.g, kRed.b))
        .GetTransform()
        .localScale = {-1.0f, 1.0f, 1.0f};
  });
  EXPECT_GT(ColourAt(Frame(), {0.0f, 1.0f, -1.0f}).r, 0.7f);
}

} // namespace
} // namespace citybus
