/*
 * These tests dress a small hand-made world in three looks and check its objects and the render
 * state. Each test hands Open a loader that builds the objects and calls WeatherLook::Apply, so
 * input and look have to be set before that loader runs. Apply's result is kept in dressed,
 * through which the tests reach the switcher, dome, fog and snow. Loading the scene again runs the
 * loader again and fills dressed and the renderer pointers anew, so whatever must outlive a reload
 * is copied first.
 */
#include "presentation/WeatherLook.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/LightMapSwitcher.h"
#include "presentation/LookFog.h"
#include "presentation/LookTextures.h"
#include "presentation/LooksFixture.h"
#include "presentation/MeshReplacer.h"
#include "presentation/SkyDome.h"
#include "presentation/SnowFall.h"
#include "presentation/UpdateLightmaps.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <glm/gtc/constants.hpp>

namespace citybus {
namespace {

// The name carries the meaning here: apart from the roof, whose material is entered in
// input.kinds, these tests give a surface its kind through nothing but this name.
std::shared_ptr<Material> Paint(const std::string& name) {
  auto material = std::make_shared<Material>(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  material->name = name;
  return material;
}

// A tiny world: a road, a building (facade and roof), a lamp post and a bus whose paint names
// no surface kind, plus a camera.
class WeatherLookTest : public testing::LooksFixture {
protected:
  // Runs before a test's loader, so a test may still change look or input before it calls Open.
  // Look 1 gets the lamps and the moon dome, look 2 the snowfall, the fog and a roof material of
  // its own.
  WeatherLookTest() {
    look.lightmapResolution = 64;
    look.looks[1].bake = {{0.4f, 0.4f, 0.6f}, {0.1f, 0.1f, 0.1f}, true, 4.0f};
    look.looks[1].dome = "moon_and_stars";
    look.looks[2].snowfall = Snowfall{200, 10.0f, 8.0f, 2.0f, 0.05f};
    look.looks[2].fog = Fog{false, {0.8f, 0.8f, 0.85f}, 10.0f, 90.0f};
    SurfaceLook roof;
    roof.texture = "snow";
    look.looks[2].surfaces["roof"] = roof;
    input.cacheFolder = cache.Path();
    input.lamps = {{0.0f, 6.0f, 0.0f}};
    // The same solid as the facade mesh in Build: a box 10 by 12 by 10 centred on (11, 6, 0) spans
    // x 6 to 16, y 0 to 12 and z -5 to 5. Move one without the other and the baked shadow no
    // longer fits the wall.
    input.buildings = {{{6, 0, -5}, {16, 12, 5}}};
  }
  // Each call wraps its mesh in a shared mesh of its own, so lightmap coordinates put on one
  // object do not show up on another. The object hangs below the given parent, which has to be the
  // root handed to Apply or one of its descendants.
  MeshRenderer& Add(Scene& scene, SceneObject& parent, const std::string& name, Mesh mesh,
                    std::shared_ptr<Material> material, glm::vec3 at) {
    SceneObject& object = scene.CreateObject(name, &parent);
    object.GetTransform().localPosition = at;
    auto& renderer =
        object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), material);
    // The bus is marked static as well, so what sets it apart from the dressed surfaces is its
    // paint and not this flag.
    renderer.isStatic = true;
    return renderer;
  }
  // Runs once for each load of the scene and points the fixture's members at the new objects.
  // Apply comes last, when the kinds are entered and the surfaces and the camera exist.
  void Build(Scene& scene) {
    SceneObject& world = scene.CreateObject("World");
    road = &Add(scene, world, "Road", MeshBuilder::Plane({40, 10}), Paint("road"), {});
    facade =
        &Add(scene, world, "Facade", MeshBuilder::Box({10, 12, 10}), Paint("facade/3"), {11, 6, 0});
    roofMaterial = Paint("flat top");
    // The entry is keyed by the material's address, so it has to be made for this very material,
    // and before Apply reads the input.
    input.kinds[roofMaterial.get()] = "roof";
    roof = &Add(scene, world, "Roof", MeshBuilder::Plane({10, 10}), roofMaterial, {11, 12, 0});
    post =
        &Add(scene, world, "Post", MeshBuilder::Cylinder(0.1f, 6), Paint("lamp_post"), {0, 3, 0});
    bus = &Add(scene, world, "Bus", MeshBuilder::Box({2.5f, 3, 12}), Paint("bus paint"),
               {0, 1.5f, -10});
    SceneObject& view = scene.CreateObject("Main Camera");
    view.GetTransform().localPosition = {0, 2, -20};
    view.AddComponent<Camera>();
    dressed = WeatherLook::Apply(scene, world, input, look);
  }

  // Belongs to one test's fixture, so a bake stored by one test is not found by the next.
  testing::TempDir cache;
  LookData look;
  LookInput input;
  DressedWorld dressed;
  // The scene owns the renderers; these pointers hold until the next load and stay null where a
  // test's loader does not build the object.
  MeshRenderer* road = nullptr;
  MeshRenderer* facade = nullptr;
  MeshRenderer* roof = nullptr;
  MeshRenderer* post = nullptr;
  MeshRenderer* bus = nullptr;
  // input.kinds knows the material by address alone, so this reference keeps it alive while a look
  // has put another material on the roof.
  std::shared_ptr<Material> roofMaterial;
};

TEST_F(WeatherLookTest, SurfacesOfAKindGetLightmapPlacesAndEachLooksMaterials) {
  Open(2, [this](Scene& scene) { Build(scene); });
  EXPECT_TRUE(dressed.baked);
  // Road, facade, roof and post get one each; the bus would be the fifth.
  EXPECT_EQ(dressed.replacers, 4);
  for (MeshRenderer* lit : {road, facade, roof}) {
    EXPECT_GE(lit->lightmapIndex, 0) << lit->Object().Name();
    // A lightmap coordinate is needed for every vertex, so the two lists must have the same
    // length.
    EXPECT_EQ(lit->mesh->lightmapUvs.size(), lit->mesh->positions.size());
    ASSERT_NE(lit->Object().GetComponent<UpdateLightmaps>(), nullptr);
    EXPECT_EQ(lit->Object().GetComponent<UpdateLightmaps>()->Index, lit->lightmapIndex);
  }
  // Thin things take no baked light; the bus is none of the world's kinds.
  EXPECT_EQ(post->lightmapIndex, -1);
  EXPECT_EQ(post->Object().GetComponent<UpdateLightmaps>(), nullptr);
  EXPECT_NE(post->Object().GetComponent<MeshReplacer>(), nullptr);
  EXPECT_EQ(bus->Object().GetComponent<MeshReplacer>(), nullptr);
  EXPECT_EQ(bus->materials.front()->name, "bus paint");
  // Snow: the roof wears its snow material, the snow lightmaps and rig are in.
  EXPECT_EQ(roof->materials.front()->name, "flat top/snow");
  EXPECT_TRUE(roof->materials.front()->texture);
  EXPECT_EQ(render.lightmaps, dressed.switcher->Lightmap03_Color);
  EXPECT_EQ(static_cast<int>(render.lightmaps.size()), dressed.lightmaps);
  EXPECT_TRUE(dressed.switcher->SnowLight->ActiveSelf());
  EXPECT_FALSE(dressed.switcher->DayLight->ActiveSelf());
  EXPECT_FALSE(dressed.switcher->NightLight->ActiveSelf());
  ASSERT_NE(render.Sun(), nullptr);
  // Just one of the three rigs is active, so the sun the renderer picks must be the light inside
  // the snow rig.
  EXPECT_EQ(&render.Sun()->Object(), dressed.switcher->SnowLight->FindChild("Overcast"));
}

TEST_F(WeatherLookTest,
       TheRigsStartInactiveAndTheNightDomeCarriesTheMoonWhereTheMoonlightComesFrom) {
  // The rigs are checked inside the loader, straight after Apply, because once the scene is open
  // the chosen look has its rig switched on.
  Open(1, [this](Scene& scene) {
    Build(scene);
    for (SceneObject* rig :
         {dressed.switcher->DayLight, dressed.switcher->NightLight, dressed.switcher->SnowLight}) {
      EXPECT_FALSE(rig->ActiveSelf()) << rig->Name();
    }
  });
  ASSERT_TRUE(dressed.dome->CurrentMaterial());
  const Texture& sky = *dressed.dome->CurrentMaterial()->emissiveMap;
  const glm::vec3 toMoon =
      -dressed.switcher->NightLight->FindChild("Moon")->GetTransform().Forward();
  // The texel the moonlight comes from shows the moon's pale face; 10 degrees off, night sky.
  const auto texelToward = [&sky](const glm::vec3& d) {
    const float lowest = -glm::radians(SkyDome::kBelowHorizonDegrees);
    // The compass angle from +z towards +x, as a part of a full turn. Straight along +x atan2
    // gives a quarter turn, u = 0.25; along -x it gives -0.25, which the next line wraps to 0.75.
    float u = std::atan2(d.x, d.z) / glm::two_pi<float>();
    u = u < 0.0f ? u + 1.0f : u;
    // Height runs from the dome's lower rim, below the horizon, at v = 0 up to the zenith at v =
    // 1. The arcsine is the elevation only for a direction of length one.
    const float v = (std::asin(d.y) - lowest) / (glm::half_pi<float>() - lowest);
    const int x = static_cast<int>(u * sky.Pixels().Width());
    // Rows are counted from the top of the bitmap while v grows upwards, hence the flip.
    const int y = sky.Pixels().Height() - 1 - static_cast<int>(v * sky.Pixels().Height());
    return glm::vec3(sky.Pixels().At(x, y));
  };
  const glm::vec3 moon = texelToward(toMoon);
  EXPECT_GT(moon.r, 190.0f);
  EXPECT_GT(moon.b, 160.0f);
  // Adding 0.18 upwards turns a level direction by about 10 degrees and a steeper one by less. It
  // is normalised again because texelToward needs unit length.
  const glm::vec3 aside = glm::normalize(toMoon + glm::vec3(0.0f, 0.18f, 0.0f));
  EXPECT_LT(texelToward(aside).r, 120.0f);
  // The dome follows the camera, inside its far plane.
  EXPECT_EQ(dressed.dome->GetTransform().Position(), glm::vec3(0, 2, -20));
}

TEST_F(WeatherLookTest, LightmapPlacesTheWorldGaveAreKeptAndNewOnesComeAfterThem) {
  Open(0, [this](Scene& scene) {
    SceneObject& world = scene.CreateObject("World");
    road = &Add(scene, world, "Road", MeshBuilder::Plane({40, 10}), Paint("road"), {});
    // u along x, v along z, across the whole road.
    for (const glm::vec3& p : road->mesh->positions) {
      // The road is centred on the origin, so x from -20 to 20 and z from -5 to 5 become 0 to 1.
      // The corner at x 20, z -5 gets (1, 0).
      road->mesh->lightmapUvs.emplace_back((p.x + 20.0f) / 40.0f, (p.z + 5.0f) / 10.0f);
    }
    road->lightmapIndex = 1;
    // The first two numbers scale and the last two shift: u lands in 0.5 to 1 and v in 0 to 0.5,
    // the lower right quarter of the lightmap.
    road->lightmapScaleOffset = {0.5f, 0.5f, 0.5f, 0.0f};
    facade =
        &Add(scene, world, "Facade", MeshBuilder::Box({10, 12, 10}), Paint("facade"), {11, 6, 0});
    dressed = WeatherLook::Apply(scene, world, input, look);
  });
  EXPECT_EQ(road->lightmapIndex, 1);
  EXPECT_EQ(road->lightmapScaleOffset, glm::vec4(0.5f, 0.5f, 0.5f, 0.0f));
  EXPECT_EQ(road->Object().GetComponent<UpdateLightmaps>()->TilingOffset,
            road->lightmapScaleOffset);
  // The road holds place 1, so the first new lightmap is number 2. That makes three in all, with
  // number 0 counted though no surface here uses it.
  EXPECT_EQ(facade->lightmapIndex, 2);
  EXPECT_EQ(dressed.lightmaps, 3);
  // The road's quarter of lightmap 1 holds its light: darker beside the building (x = 5.5)
  // than at the far end (x = -19), which sees the open sky like the texels no surface covers.
  const Bitmap& day = dressed.switcher->Lightmap01_Color[1]->Pixels();
  EXPECT_EQ(render.lightmaps.size(), 3u);
  const auto texel = [&day](float x) {
    // The road's own mapping followed by its scale and offset. For x = 5.5, u is 25.5 / 40 =
    // 0.6375, which becomes 0.81875; for x = -19 it becomes 0.5125. v is 0.25 for both, the road's
    // middle line.
    const glm::vec2 uv = glm::vec2((x + 20.0f) / 40.0f, 0.5f) * 0.5f + glm::vec2(0.5f, 0.0f);
    return day.AtFromBottom(static_cast<int>(uv.x * day.Width()),
                            static_cast<int>(uv.y * day.Height()));
  };
  // The middle of the upper left quarter, which lies outside the road's place.
  const glm::u8vec4 open = day.AtFromBottom(day.Width() / 4, day.Height() * 3 / 4);
  EXPECT_LT(texel(5.5f).r + 20, texel(-19.0f).r);
  EXPECT_NEAR(texel(-19.0f).r, open.r, 6);
}

TEST_F(WeatherLookTest, ASecondLoadOfTheSameWorldReadsItsLightFromTheCache) {
  Open(0, [this](Scene& scene) { Build(scene); });
  EXPECT_TRUE(dressed.baked);
  // A copy of the list, whose shared pointers keep the first load's textures alive when the reload
  // replaces dressed.
  const auto firstDay = dressed.switcher->Lightmap01_Color;
  engine.Scenes().LoadScene(0);
  Frame();
  // Without this check equal texels would prove little, since a second bake of the same world
  // could match as well.
  EXPECT_FALSE(dressed.baked);
  ASSERT_EQ(dressed.switcher->Lightmap01_Color.size(), firstDay.size());
  EXPECT_EQ(dressed.switcher->Lightmap01_Color[0]->Pixels().Bytes(), firstDay[0]->Pixels().Bytes());
}

// Without a cache all three looks are baked and held; with one, a look installed later is read
// from it with the same texels, and with the cached file gone it is baked again from the world
// (whose materials the looks have replaced by then), still with the same texels.
TEST_F(WeatherLookTest, ALookInstalledLaterHasTheTexelsOfTheWholeBake) {
  input.cacheFolder = std::nullopt;
  Open(0, [this](Scene& scene) { Build(scene); });
  ASSERT_FALSE(dressed.switcher->lightmapSource);
  // Holds the bytes themselves, because the reload below replaces the switcher that the lists in
  // held belong to.
  std::array<std::vector<std::vector<std::uint8_t>>, 3> whole;
  const std::array<std::vector<std::shared_ptr<Texture>>*, 3> held{
      &dressed.switcher->Lightmap01_Color, &dressed.switcher->Lightmap02_Color,
      &dressed.switcher->Lightmap03_Color};
  for (std::size_t l = 0; l < 3; ++l) {
    ASSERT_EQ(static_cast<int>(held[l]->size()), dressed.lightmaps) << "look " << l;
    for (const auto& texture : *held[l]) {
      whole[l].push_back(texture->Pixels().Bytes());
    }
  }

  // The folder is still empty, so this load has to bake and store its light before later looks can
  // be read from it.
  input.cacheFolder = cache.Path();
  engine.Scenes().LoadScene(0);
  Frame();
  ASSERT_TRUE(dressed.switcher->lightmapSource);
  // Looks the lists up through dressed at every call, so it sees the current switcher and what the
  // last switch installed.
  const auto texels = [this](int l) {
    const std::array<std::vector<std::shared_ptr<Texture>>*, 3> lists{
        &dressed.switcher->Lightmap01_Color, &dressed.switcher->Lightmap02_Color,
        &dressed.switcher->Lightmap03_Color};
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& texture : *lists[static_cast<std::size_t>(l)]) {
      out.push_back(texture->Pixels().Bytes());
    }
    return out;
  };
  EXPECT_EQ(texels(0), whole[0]);
  // With a source to read from, just the installed look is held; the lists of the other two stay
  // empty until their turn.
  EXPECT_TRUE(dressed.switcher->Lightmap02_Color.empty());
  EXPECT_TRUE(dressed.switcher->Lightmap03_Color.empty());
  dressed.switcher->SetLightMap02();
  EXPECT_EQ(texels(1), whole[1]);
  EXPECT_TRUE(dressed.switcher->Lightmap01_Color.empty());
  dressed.switcher->SetLightMap03();
  EXPECT_EQ(texels(2), whole[2]);
  EXPECT_EQ(render.lightmaps, dressed.switcher->Lightmap03_Color);

  // With the files gone the switch below cannot read look 0. The log capture has to be in place
  // before that switch, or the message would be missed.
  std::filesystem::remove_all(cache.Path());
  testing::LogCapture log("looks");
  dressed.switcher->SetLightMap01();
  EXPECT_TRUE(log.Reported("baking the world again"));
  EXPECT_EQ(texels(0), whole[0]);
  EXPECT_EQ(render.lightmaps, dressed.switcher->Lightmap01_Color);
}

TEST_F(WeatherLookTest, FogStartsOffAndTheDriveSwitchesTheWeathersFog) {
  // Switched on beforehand, so the check after Open shows that dressing the world turns the fog
  // off and not merely that it was off to begin with.
  render.fog.enabled = true;
  Open(2, [this](Scene& scene) { Build(scene); });
  EXPECT_FALSE(render.fog.enabled);
  dressed.fog->SetFog(true);
  EXPECT_TRUE(render.fog.enabled);
  EXPECT_EQ(render.fog.colour, glm::vec3(0.8f, 0.8f, 0.85f));
  EXPECT_FLOAT_EQ(render.fog.end, 90.0f);
  dressed.fog->SetFog(false);
  EXPECT_FALSE(render.fog.enabled);
  EXPECT_EQ(LookFog::LookFor(0), 0);
  EXPECT_EQ(LookFog::LookFor(1), 1);
  // A number past the last look gives the last one, here 7 gives 2.
  EXPECT_EQ(LookFog::LookFor(7), 2);
}

TEST_F(WeatherLookTest, SnowFallsRoundTheCameraWhereverItGoes) {
  Open(2, [this](Scene& scene) { Build(scene); });
  ASSERT_NE(dressed.snow, nullptr);
  Camera* camera = render.MainCamera();
  // The flakes' box reaches 10 m to each side of the camera and is 8 m high, from 2.4 m below it
  // to 5.6 m above, with 0.01 m of slack. The camera's position is read at each call, so the test
  // also holds after the jump.
  const auto inBox = [&](const glm::vec3& flake) {
    const glm::vec3 d = flake - camera->GetTransform().Position();
    return std::abs(d.x) <= 10.01f && std::abs(d.z) <= 10.01f && d.y >= -2.41f && d.y <= 5.61f;
  };
  // Copied, since the next frame moves the flakes.
  const std::vector<glm::vec3> before = dressed.snow->Flakes();
  ASSERT_EQ(before.size(), 200u);
  Frame();
  int fell = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    fell += dressed.snow->Flakes()[i].y < before[i].y ? 1 : 0;
  }
  // Not all 200 need to be lower: a flake that leaves the box at the bottom and comes back in at
  // the top ends the frame higher than it began.
  EXPECT_GT(fell, 180);
  // Much farther than the box is wide, so no flake can be in the new box unless it is carried
  // along within the one frame.
  camera->GetTransform().localPosition = {300, 40, 500};
  Frame();
  for (const glm::vec3& flake : dressed.snow->Flakes()) {
    ASSERT_TRUE(inBox(flake)) << flake.x << " " << flake.y << " " << flake.z;
  }
  // Two triangles for each of the 200 flakes.
  EXPECT_EQ(dressed.snow->Object().GetComponent<MeshRenderer>()->mesh->TriangleCount(), 400u);
}

} // namespace
} // namespace citybus
