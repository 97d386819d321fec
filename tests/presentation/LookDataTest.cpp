/*
 * Checks the reading of the look settings and the materials made from them. The loading tests take
 * the shipped JSON, either as it is or with one field spoiled, and compare the values or the exact
 * error text. The material tests build their settings by hand, so changes to the shipped data
 * cannot affect them, and ask for one base material under several looks. Looks are indexed day,
 * night, snow throughout.
 */
#include "presentation/LookData.h"

#include "platform/data/DataFile.h"
#include "platform/render/ProceduralTextures.h"
#include "presentation/LookMaterials.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace citybus {
namespace {

using json = nlohmann::json;

// The file is read anew on each call, so a caller can spoil its copy without touching the next
// case.
json Shipped() {
  return DataFile::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data", "looks.json").Root();
}

// Returns the error text, or an empty string when the data loads, so a case that wrongly passes
// fails the comparison. Other exception types are not caught and fail the test. The name given to
// DataFile is what the messages begin with.
std::string ErrorOf(const json& root) {
  try {
    LookData::FromData(DataFile("data/looks.json", root));
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

TEST(LookDataTest, TheShippedLooksAreThreeDistinctWeathers) {
  const LookData data = LookData::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  const WeatherLookData& day = data.looks[0];
  const WeatherLookData& night = data.looks[1];
  const WeatherLookData& snow = data.looks[2];
  // A blue day sky, a dark night one with the moon and stars, a grey overcast one.
  EXPECT_GT(day.sky.zenith.b, day.sky.zenith.r + 0.3f);
  EXPECT_LT(night.sky.zenith.b, 0.1f);
  EXPECT_EQ(night.dome, std::optional<std::string>("moon_and_stars"));
  // Grey is tested as red and blue lying within 0.1 of each other, which leaves room to adjust the
  // shade.
  EXPECT_LT(std::abs(snow.sky.horizon.b - snow.sky.horizon.r), 0.1f);
  EXPECT_LT(night.ambient.g, day.ambient.g * 0.7f);
  EXPECT_TRUE(night.bake.lamps);
  EXPECT_FALSE(day.bake.lamps || snow.bake.lamps);
  EXPECT_GT(snow.snowfall.flakes, 0);
  EXPECT_EQ(day.snowfall.flakes, 0);
  for (const char* kind : {"roof", "pavement", "verge"}) {
    // The lookup below throws on a missing kind, so the test stops here with the kind's name
    // instead.
    ASSERT_TRUE(snow.surfaces.count(kind)) << kind;
    EXPECT_EQ(snow.surfaces.at(kind).texture, std::optional<std::string>("snow")) << kind;
  }
  EXPECT_TRUE(night.surfaces.at("facade").windowLights);
  // The specular value is optional. An absent one counts as 0 and fails the check.
  EXPECT_GT(night.surfaces.at("road").specular.value_or(0.0f), 0.5f);
}

TEST(LookDataTest, ABrokenFileNamesTheFieldAndWhatIsWrong) {
  // Each row gives the place to overwrite, the value to put there and the full message expected,
  // so rewording an error in the loader means changing it here too.
  const struct {
    const char* pointer;
    json value;
    const char* message;
  } cases[] = {
      {"/night/surfaces/road/colour", json::array({1, 2, 3}),
       "data/looks.json: /night/surfaces/road/colour: expected 3 numbers from 0 to 1"},
      {"/night/surfaces/road/colour", json::array({0.5, 0.5}),
       "data/looks.json: /night/surfaces/road/colour: expected 3 numbers from 0 to 1"},
      {"/snow/surfaces/pond", json::object(),
       "data/looks.json: /snow/surfaces/pond: not a surface kind"},
      {"/snow/surfaces/roof/glitter", 1,
       "data/looks.json: /snow/surfaces/roof/glitter: not a field of a surface look"},
      {"/snow/surfaces/roof/texture", "marble",
       "data/looks.json: /snow/surfaces/roof/texture: expected asphalt, wet_asphalt, snow, slush "
       "or "
       "none"},
      {"/night/surfaces/facade/emissiveMap", "stars",
       "data/looks.json: /night/surfaces/facade/emissiveMap: expected window_lights"},
      {"/day/fog/end", 10, "data/looks.json: /day/fog/end: expected more than start"},
      {"/day/light/shadows", "yes", "data/looks.json: /day/light/shadows: expected true or false"},
      {"/night/bake/range", 0.5,
       "data/looks.json: /night/bake/range: expected a number from 1 to 16"},
      {"/day/bake/coveredLamps", 1.5,
       "data/looks.json: /day/bake/coveredLamps: expected a number from 0 to 1"},
      {"/snow/snowfall/flakes", 1.5,
       "data/looks.json: /snow/snowfall/flakes: expected a whole number ≥ 0"},
      {"/bake/resolution", 8, "data/looks.json: /bake/resolution: expected a whole number ≥ 16"},
      {"/night/sky/dome", "clouds", "data/looks.json: /night/sky/dome: expected moon_and_stars"},
  };
  for (const auto& c : cases) {
    json root = Shipped();
    // Indexing with a pointer adds a member that is not there yet. That is how the unknown "pond"
    // and "glitter" entries get into the data.
    root[json::json_pointer(c.pointer)] = c.value;
    EXPECT_EQ(ErrorOf(root), c.message) << c.pointer;
  }
  json missing = Shipped();
  // A look that is gone altogether is reported differently from a look that lacks one part, as the
  // next case shows with "ambient".
  missing.erase("snow");
  EXPECT_EQ(ErrorOf(missing), "data/looks.json: /snow: expected the look's settings");
  json noAmbient = Shipped();
  noAmbient["night"].erase("ambient");
  EXPECT_EQ(ErrorOf(noAmbient), "data/looks.json: /night/ambient: missing");
}

// Sets up a night that changes roads and facades and a snow look that changes roofs. The day is
// left at its defaults, so it has nothing to apply.
class LookMaterialsTest : public ::testing::Test {
protected:
  LookMaterialsTest() {
    data.looks[1].bake.range = 4.0f;
    SurfaceLook wet;
    wet.texture = "wet_asphalt";
    // A tint multiplies the base colour, while the colour given to the snow roof below replaces
    // it: 0.6 becomes 0.3 on the night road, but 0.9 on the roof.
    wet.tint = {0.5f, 0.5f, 0.5f};
    wet.specular = 0.9f;
    data.looks[1].surfaces["road"] = wet;
    SurfaceLook lit;
    lit.windowLights = true;
    lit.emissive = {1.0f, 0.8f, 0.5f};
    data.looks[1].surfaces["facade"] = lit;
    SurfaceLook snow;
    snow.colour = glm::vec3(0.9f);
    snow.texture = "snow";
    data.looks[2].surfaces["roof"] = snow;
    road->baseColour = {0.6f, 0.6f, 0.6f, 1.0f};
    road->name = "road";
  }
  LookData data;
  std::shared_ptr<Material> road = std::make_shared<Material>();
};

TEST_F(LookMaterialsTest, EachLookMakesItsOwnMaterialOnceAndADayThatChangesNothingKeepsTheBase) {
  LookMaterials materials(data);
  const auto night = materials.For(road, "road", 1, true);
  ASSERT_NE(night, road);
  // This compares pointers: the second request must return the very same material, not an equal
  // copy.
  EXPECT_EQ(materials.For(road, "road", 1, true), night);
  EXPECT_EQ(night->name, "road/night");
  ASSERT_TRUE(night->texture);
  EXPECT_FLOAT_EQ(night->specular, 0.9f);
  // Tinted to half, and lit four times brighter for a lightmap that stores light divided by four.
  EXPECT_FLOAT_EQ(night->baseColour.r, 0.6f * 0.5f);
  EXPECT_FLOAT_EQ(night->lightmapScale, 4.0f);
  // The last argument says whether the surface has a lightmap. Without one there is no stored
  // light to scale back up, so the scale stays 1, and the two variants must be separate materials.
  const auto unlit = materials.For(road, "road", 1, false);
  EXPECT_NE(unlit, night);
  EXPECT_FLOAT_EQ(unlit->baseColour.r, 0.6f * 0.5f);
  EXPECT_FLOAT_EQ(unlit->lightmapScale, 1.0f);
  EXPECT_EQ(materials.For(road, "road", 0, true), road);
  // An index beyond the three looks gives the base material back instead of reading past the
  // array.
  EXPECT_EQ(materials.For(road, "road", 5, true), road);
  const auto snowRoof = materials.For(road, "roof", 2, true);
  EXPECT_FLOAT_EQ(snowRoof->baseColour.g, 0.9f);
  EXPECT_NE(snowRoof->texture, night->texture);
}

TEST_F(LookMaterialsTest, WindowsLightUpOnlyWhereTheFacadesGridIsKnown) {
  LookMaterials materials(data);
  // Two base materials are used so that the one already made for the first, with its lit windows,
  // cannot be handed out for the second.
  auto facade = std::make_shared<Material>();
  auto other = std::make_shared<Material>();
  FacadeStyle style;
  const WindowGrid grid{style, 5};
  const auto lit = materials.For(facade, "facade", 1, false, &grid);
  ASSERT_TRUE(lit->emissiveMap);
  EXPECT_EQ(lit->emissive, glm::vec3(1.0f, 0.8f, 0.5f));
  // The light map is as wide as the facade style's own size, so its windows can line up with those
  // of the facade texture.
  EXPECT_EQ(lit->emissiveMap->Pixels().Width(), style.size);
  const auto dark = materials.For(other, "facade", 1, false, nullptr);
  EXPECT_FALSE(dark->emissiveMap);
  // The look does set a glow colour, but without a map to limit it to the windows the whole wall
  // would shine, so it is left black.
  EXPECT_EQ(dark->emissive, glm::vec3(0.0f));
}

} // namespace
} // namespace citybus
