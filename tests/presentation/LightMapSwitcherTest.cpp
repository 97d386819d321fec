/*
 * Checks that the stored weather decides how a scene looks from its first frame: which lightmaps,
 * sky, ambient colour and light rig are installed, which materials renderers wear, and where a
 * renderer sits in the lightmaps. Tests build their objects inside the callback given to Open,
 * because the components act while the scene starts and later changes to their lists would come
 * too late for that first install. Afterwards they compare the shared render state with the
 * textures and materials they kept. Those comparisons go by pointer, so a copy with equal contents
 * would not pass.
 */
#include "presentation/LightMapSwitcher.h"

#include "platform/render/Bitmap.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/LooksFixture.h"
#include "presentation/MeshReplacer.h"
#include "presentation/SkyDome.h"
#include "presentation/UpdateLightmaps.h"

#include <array>

namespace citybus {
namespace {

// Each call makes a new texture, and tests tell textures apart by identity; the shade only makes
// them differ in content as well.
std::shared_ptr<Texture> Lightmap(std::uint8_t shade) {
  return std::make_shared<Texture>(Bitmap(4, 4, {shade, shade, shade, 255}));
}

std::shared_ptr<Material> Paint(const std::string& name) {
  auto material = std::make_shared<Material>();
  material->name = name;
  return material;
}

// A switcher with three distinct looks: lightmap counts 2, 1 and 3, a sky and an ambient
// colour each, and its three rigs as inactive children.
struct Switched {
  // Both pointers stay null until Build has run; the scene owns what they point at.
  LightMapSwitcher* switcher = nullptr;
  SkyDome* dome = nullptr;
  // The counts differ so that records built from the wrong look's list would show up by their
  // number alone.
  std::array<std::vector<std::shared_ptr<Texture>>, 3> textures{
      {{Lightmap(10), Lightmap(20)}, {Lightmap(30)}, {Lightmap(40), Lightmap(50), Lightmap(60)}}};
  std::array<Sky, 3> skies{Sky{{0.7f, 0.8f, 0.9f}, {0.2f, 0.4f, 0.8f}},
                           Sky{{0.05f, 0.05f, 0.1f}, {0.0f, 0.0f, 0.03f}},
                           Sky{{0.8f, 0.8f, 0.82f}, {0.6f, 0.6f, 0.65f}}};
  std::array<glm::vec3, 3> ambients{glm::vec3(0.4f), glm::vec3(0.1f), glm::vec3(0.6f)};
  // Only the night look has a dome material; the other two pass null and rely on the gradient.
  std::shared_ptr<Material> nightDome = Paint("stars");

  // Call this from the scene's builder, so that the switcher is complete before its first frame.
  void Build(Scene& scene) {
    SceneObject& looks = scene.CreateObject("Looks");
    switcher = &looks.AddComponent<LightMapSwitcher>();
    dome = &SkyDome::AddTo(scene.CreateObject("SkyDome", &looks));
    switcher->skyDome = dome;
    // These are the addresses of the switcher's own rig fields, which lets one loop both create
    // the rigs and store them. They start inactive, so a rig found active later was switched on by
    // an install.
    std::array<SceneObject**, 3> rigs{&switcher->DayLight, &switcher->NightLight,
                                      &switcher->SnowLight};
    const std::array<const char*, 3> names{"DayLight", "NightLight", "SnowLight"};
    for (std::size_t i = 0; i < 3; ++i) {
      *rigs[i] = &scene.CreateObject(names[i], &looks);
      (*rigs[i])->SetActive(false);
    }
    // The lists are copied but the textures are shared, so the switcher and this struct each hold
    // a reference. The use counts checked further down depend on that.
    switcher->Lightmap01_Color = textures[0];
    switcher->Lightmap02_Color = textures[1];
    switcher->Lightmap03_Color = textures[2];
    switcher->Skybox01 = {skies[0], nullptr};
    switcher->Skybox02 = {skies[1], nightDome};
    switcher->Skybox03 = {skies[2], nullptr};
    switcher->SkyboxLightColor01 = ambients[0];
    switcher->SkyboxLightColor02 = ambients[1];
    switcher->SkyboxLightColor03 = ambients[2];
  }
  // The fields are read afresh on each call, so a rig that a test has set to null comes back as
  // null.
  std::array<SceneObject*, 3> Rigs() const {
    return {switcher->DayLight, switcher->NightLight, switcher->SnowLight};
  }
  const std::vector<LightmapData>& Records(int look) const {
    return look == 0   ? switcher->lightmapdata01
           : look == 1 ? switcher->lightmapdata02
                       : switcher->lightmapdata03;
  }
};

class LightMapSwitcherTest : public testing::LooksFixture {
protected:
  // The looks live in the fixture and so outlast the builder that fills them.
  Switched look;
};

// Pairs a stored weather with the look it should lead to, counted from 0. An empty weather means
// that no holder exists, and a look of -1, used by the material tests, means that nothing is
// replaced.
struct WeatherCase {
  std::optional<int> weather;
  int look;
};

class LightMapSwitcherWeatherTest : public LightMapSwitcherTest,
                                    public ::testing::WithParamInterface<WeatherCase> {};

// The menu's three weathers, a value the menu never writes (snow), and no holder at all (day).
INSTANTIATE_TEST_SUITE_P(Weathers, LightMapSwitcherWeatherTest,
                         ::testing::Values(WeatherCase{0, 0}, WeatherCase{1, 1}, WeatherCase{2, 2},
                                           WeatherCase{3, 2}, WeatherCase{-1, 2},
                                           WeatherCase{std::nullopt, 0}));

TEST_P(LightMapSwitcherWeatherTest, TheFirstFrameInstallsTheWeathersLookForTheWholeScene) {
  const WeatherCase c = GetParam();
  // A leftover lightmap from before the scene shows that an install replaces the list and does not
  // add to it.
  render.lightmaps = {Lightmap(99)};
  Open(c.weather, [this](Scene& scene) { look.Build(scene); });
  const auto l = static_cast<std::size_t>(c.look);

  EXPECT_EQ(render.lightmaps, look.textures[l]);
  const std::vector<LightmapData>& records = look.Records(c.look);
  // The sizes must agree before the loop below may index both lists.
  ASSERT_EQ(records.size(), look.textures[l].size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].lightmapColor, look.textures[l][i]) << "record " << i;
  }
  EXPECT_EQ(render.sky.horizon, look.skies[l].horizon);
  EXPECT_EQ(render.sky.zenith, look.skies[l].zenith);
  EXPECT_EQ(render.ambientColour, look.ambients[l]);
  EXPECT_EQ(look.dome->CurrentMaterial(), c.look == 1 ? look.nightDome : nullptr);
  // Without a dome material the dome hides and the gradient shows.
  EXPECT_EQ(look.dome->Object().GetComponent<MeshRenderer>()->Enabled(), c.look == 1);
  // Exactly one rig may be on: weather 3 leads to look 2, so only SnowLight is active.
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(look.Rigs()[r]->ActiveSelf(), r == l) << "rig " << r;
  }
  // The looks not installed keep their records untouched.
  for (int other = 0; other < 3; ++other) {
    if (other != c.look) {
      EXPECT_TRUE(look.Records(other).empty()) << "look " << other;
    }
  }
}

TEST_F(LightMapSwitcherTest, AnEmptyNightListEmptiesTheScenesLightmaps) {
  render.lightmaps = {Lightmap(99), Lightmap(98)};
  Open(1, [this](Scene& scene) {
    look.Build(scene);
    // The night list is emptied after Build, and one old record is planted, so the test can tell a
    // rebuilt record list from one that was merely left alone.
    look.switcher->Lightmap02_Color.clear();
    look.switcher->lightmapdata02 = {LightmapData{Lightmap(1)}};
  });
  EXPECT_TRUE(render.lightmaps.empty());
  EXPECT_TRUE(look.switcher->lightmapdata02.empty());
  // Having no lightmaps does not stop the rest of the look: its rig still comes on.
  EXPECT_TRUE(look.switcher->NightLight->ActiveSelf());
}

TEST_F(LightMapSwitcherTest, InstallingALookLeavesTheOtherRigsAsTheyAre) {
  Open(0, [this](Scene& scene) { look.Build(scene); });
  // The first frame switched the day rig on, and a direct install only adds its own rig. A caller
  // that changes looks while the scene runs therefore has to switch the old rig off itself.
  look.switcher->SetLightMap03();
  EXPECT_TRUE(look.switcher->DayLight->ActiveSelf());
  EXPECT_TRUE(look.switcher->SnowLight->ActiveSelf());
  EXPECT_FALSE(look.switcher->NightLight->ActiveSelf());
  EXPECT_EQ(render.lightmaps, look.textures[2]);
  // A missing rig or dome is skipped, the rest of the look still goes in.
  look.switcher->NightLight = nullptr;
  look.switcher->skyDome = nullptr;
  look.switcher->SetLightMap02();
  EXPECT_EQ(render.lightmaps, look.textures[1]);
  EXPECT_EQ(render.ambientColour, look.ambients[1]);
}

// With a source the switcher holds only the installed look's lightmaps: the first frame reads
// the weather's look alone, a later install reads its own and lets the one before go, and an
// install of the look already held reads nothing.
TEST_F(LightMapSwitcherTest, WithASourceOnlyTheInstalledLookIsReadAndHeld) {
  // Records which looks the source was asked for, in order, so that unneeded reads show up as
  // extra entries.
  std::vector<int> asked;
  Open(1, [&](Scene& scene) {
    look.Build(scene);
    for (int l = 0; l < 3; ++l) {
      (l == 0   ? look.switcher->Lightmap01_Color
       : l == 1 ? look.switcher->Lightmap02_Color
                : look.switcher->Lightmap03_Color)
          .clear();
    }
    // With the lists empty, textures can only arrive through this function. It refers to the
    // test's locals, so looks must be installed only while the test is running.
    look.switcher->lightmapSource = [&](int l) {
      asked.push_back(l);
      return look.textures[static_cast<std::size_t>(l)];
    };
  });
  EXPECT_EQ(asked, std::vector<int>{1});
  EXPECT_EQ(render.lightmaps, look.textures[1]);
  EXPECT_EQ(look.switcher->Lightmap02_Color, look.textures[1]);
  EXPECT_TRUE(look.switcher->Lightmap01_Color.empty());
  EXPECT_TRUE(look.switcher->Lightmap03_Color.empty());

  look.switcher->SetLightMap03();
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(render.lightmaps, look.textures[2]);
  ASSERT_EQ(look.Records(2).size(), 3u);
  EXPECT_EQ(look.Records(2)[2].lightmapColor, look.textures[2][2]);
  EXPECT_TRUE(look.switcher->Lightmap02_Color.empty());
  EXPECT_TRUE(look.Records(1).empty());
  EXPECT_EQ(render.ambientColour, look.ambients[2]);

  look.switcher->SetLightMap03();
  // The snow look is already held, so the record of reads does not grow.
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  look.switcher->SetLightMap02();
  // Going back to night reads it a second time, which proves that its textures were really let go
  // when snow came in.
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(render.lightmaps, look.textures[1]);
  // Only the look installed holds anything: its textures and the test's own copies.
  for (const auto& texture : look.textures[2]) {
    // One reference remains, the one in the test's own list. The loop takes each texture by
    // reference, as a copy would raise the count to 2.
    EXPECT_EQ(texture.use_count(), 1);
  }
}

// A renderer with two material slots whose lists differ per weather.
class MeshReplacerTest : public testing::LooksFixture,
                         public ::testing::WithParamInterface<WeatherCase> {
protected:
  void Build(Scene& scene, bool isStatic = false) {
    SceneObject& object = scene.CreateObject("Roof");
    // The constructor fills slot 0 with scene0, and the line after adds slot 1, so the slots match
    // the two entries in each weather's list.
    renderer = &object.AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(MeshBuilder::Box({2, 2, 2})), scene0);
    renderer->materials.push_back(scene1);
    renderer->isStatic = isStatic;
    replacer = &object.AddComponent<MeshReplacer>();
    replacer->DayMaterial = {Paint("day 0"), Paint("day 1")};
    replacer->NightMaterial = {Paint("night 0"), Paint("night 1")};
    replacer->SnowMaterial = {Paint("snow 0"), Paint("snow 1")};
  }
  // Any weather other than 0 and 1 gives the snow list here, so cases that expect no change must
  // not call this.
  const std::vector<std::shared_ptr<Material>>& Expected(int weather) const {
    return weather == 0   ? replacer->DayMaterial
           : weather == 1 ? replacer->NightMaterial
                          : replacer->SnowMaterial;
  }

  // The original materials are kept so that a test can recognise a slot that was left alone.
  std::shared_ptr<Material> scene0 = Paint("scene 0");
  std::shared_ptr<Material> scene1 = Paint("scene 1");
  MeshRenderer* renderer = nullptr;
  MeshReplacer* replacer = nullptr;
};

// Outside 0..2 the objects keep their scene materials (unlike the switcher, which shows snow).
INSTANTIATE_TEST_SUITE_P(Weathers, MeshReplacerTest,
                         ::testing::Values(WeatherCase{0, 0}, WeatherCase{1, 1}, WeatherCase{2, 2},
                                           WeatherCase{3, -1}, WeatherCase{-2, -1}));

TEST_P(MeshReplacerTest, TheFirstFrameReplacesTheSlotsInOrder) {
  const WeatherCase c = GetParam();
  Open(c.weather, [this](Scene& scene) { Build(scene); });
  // A look of -1 stands for weathers outside 0 to 2, where both slots must still hold what the
  // scene gave them.
  const std::vector<std::shared_ptr<Material>> expected =
      c.look < 0 ? std::vector<std::shared_ptr<Material>>{scene0, scene1} : Expected(c.look);
  EXPECT_EQ(renderer->materials, expected);
}

TEST_F(MeshReplacerTest, AStaticRendererIsDrawnWithItsNewMaterialsFromTheFirstFrame) {
  Open(2, [this](Scene& scene) { Build(scene, true); });
  std::vector<const Material*> drawn;
  // The batches show what is actually drawn, which for a static renderer could differ from its
  // material list if they had been made before the replacement.
  for (const StaticBatch& batch : render.StaticBatches()) {
    drawn.push_back(batch.material.get());
  }
  // The box is drawn as a single batch with slot 0's material, so the second snow material does
  // not appear.
  EXPECT_EQ(drawn, (std::vector<const Material*>{replacer->SnowMaterial[0].get()}));
}

TEST_F(MeshReplacerTest, AListShorterThanTheSlotsReplacesOnlyTheSlotsItHas) {
  Open(1, [this](Scene& scene) {
    Build(scene);
    // One entry is left for two slots: slot 0 becomes night 0, and slot 1 keeps scene 1.
    replacer->NightMaterial.pop_back();
  });
  EXPECT_EQ(renderer->materials,
            (std::vector<std::shared_ptr<Material>>{replacer->NightMaterial[0], scene1}));
}

class UpdateLightmapsTest : public testing::LooksFixture {
protected:
  MeshRenderer& AddRenderer(Scene& scene, SceneObject& object) {
    auto& r = object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1})),
                                                Paint("facade"));
    // Static renderers are drawn through batches, which the test below reads to see the lightmap
    // index that reaches drawing.
    r.isStatic = true;
    return r;
  }
};

TEST_F(UpdateLightmapsTest, EnablingAfterTheLookPutsTheRendererBackInItsPlace) {
  Switched look;
  MeshRenderer* renderer = nullptr;
  SceneObject* late = nullptr;
  // Four different values, so that a swapped component would be noticed.
  const glm::vec4 tiling{0.25f, 0.5f, 0.125f, 0.75f};
  Open(1, [&](Scene& scene) {
    look.Build(scene);
    // Four lightmaps make index 3, used below, the last valid one.
    look.switcher->Lightmap02_Color = {Lightmap(1), Lightmap(2), Lightmap(3), Lightmap(4)};
    late = &scene.CreateObject("LateBuilding");
    renderer = &AddRenderer(scene, *late);
    auto& place = late->AddComponent<UpdateLightmaps>();
    place.Index = 3;
    // The two stored vectors differ on purpose: the check further down shows that TilingOffset is
    // the one applied, not ScaleOffset.
    place.TilingOffset = tiling;
    place.ScaleOffset = {1, 1, 0, 0};
    // Hidden before the first frame, the building is enabled only after the look has been
    // installed.
    late->SetActive(false);
  });
  ASSERT_EQ(render.lightmaps.size(), 4u);
  // Moved elsewhere while hidden, then shown again.
  renderer->lightmapIndex = 0;
  renderer->lightmapScaleOffset = {1, 1, 0, 0};
  late->SetActive(true);
  // A frame has to pass so that the static batches take in the renderer that has just come back.
  Frame();
  EXPECT_EQ(renderer->lightmapIndex, 3);
  EXPECT_EQ(renderer->lightmapScaleOffset, tiling);
  ASSERT_EQ(render.StaticBatches().size(), 1u);
  // The batch must carry the restored index too; correcting only the renderer would still draw
  // with the wrong lightmap.
  EXPECT_EQ(render.StaticBatches()[0].lightmapIndex, 3);
}

TEST_F(UpdateLightmapsTest, GetDataStoresTheRenderersCurrentPlaceInBothVectors) {
  UpdateLightmaps* place = nullptr;
  MeshRenderer* renderer = nullptr;
  Open(0, [&](Scene& scene) {
    SceneObject& object = scene.CreateObject("Building");
    renderer = &AddRenderer(scene, object);
    place = &object.AddComponent<UpdateLightmaps>();
    place->Index = 5;
    place->TilingOffset = {2, 2, 0, 0};
  });
  // Its enabling already applied the stored place.
  EXPECT_EQ(renderer->lightmapIndex, 5);
  // The renderer is moved away from the stored place, so that the copy made by GetData can be told
  // from the old values 5 and {2, 2, 0, 0}.
  renderer->lightmapIndex = 2;
  renderer->lightmapScaleOffset = {0.5f, 0.25f, 0.1f, 0.2f};
  // GetData copies from the renderer into the component, and ApplyData goes the other way.
  place->GetData();
  EXPECT_EQ(place->Index, 2);
  EXPECT_EQ(place->ScaleOffset, glm::vec4(0.5f, 0.25f, 0.1f, 0.2f));
  EXPECT_EQ(place->TilingOffset, glm::vec4(0.5f, 0.25f, 0.1f, 0.2f));
  // Clearing the index first makes sure that the 2 read at the end was written by ApplyData and
  // was not still there from before.
  renderer->lightmapIndex = -1;
  place->ApplyData();
  EXPECT_EQ(renderer->lightmapIndex, 2);
}

} // namespace
} // namespace citybus
