/*
 * Reads the three looks and the bake settings from JSON into structs, checking types and ranges on
 * the way. FromData takes the shared bake values, then runs ReadLook for each look, which hands
 * the parts to readers of their own. The helpers they share fetch a value by its JSON pointer and
 * report a bad one under that pointer through Fail, which is relied on to end the load. Optional
 * parts that are left out keep the values their structs start with.
 */
#include "presentation/LookData.h"

#include "platform/data/DataFile.h"

#include <algorithm>
#include <fmt/format.h>

namespace citybus {

namespace {

using json = nlohmann::json;

// The surface kinds a look may style. The array size has to equal the number of names: one too
// many leaves a null pointer at the end, and comparing a std::string with null is undefined.
const std::array<const char*, 19> kKinds{
    "road",   "lane_marking", "pavement",   "kerb",        "facade",    "window",    "shopfront",
    "roof",   "grass",        "tree_trunk", "tree_leaves", "lamp_post", "lamp_head", "barrier",
    "tunnel", "shelter",      "sign",       "verge",       "hill"};
// Kinds that take no lightmap. Each has to stand in kKinds too, or it is no surface kind at all.
const std::array<const char*, 5> kUnlit{"tree_trunk", "tree_leaves", "lamp_post", "lamp_head",
                                        "sign"};
// ReadSurface spells these names out in its error message, so the two change together.
const std::array<const char*, 4> kTextures{"asphalt", "wet_asphalt", "snow", "slush"};

bool Has(const DataFile& file, const std::string& pointer) {
  // Follows the whole path, so a missing parent gives false and not an exception.
  return file.Root().contains(json::json_pointer(pointer));
}

// The value at the pointer; a missing one stops the load naming it.
const json& Value(const DataFile& file, const std::string& pointer) {
  if (!Has(file, pointer)) {
    file.Fail(pointer, "missing");
  }
  return file.Root().at(json::json_pointer(pointer));
}

bool Flag(const DataFile& file, const std::string& pointer) {
  const json& value = Value(file, pointer);
  // Numbers and quoted words are refused: neither 1 nor "true" counts as true.
  if (!value.is_boolean()) {
    file.Fail(pointer, "expected true or false");
  }
  return value.get<bool>();
}

glm::vec3 Colour(const DataFile& file, const std::string& pointer) {
  const json& value = Value(file, pointer);
  bool ok = value.is_array() && value.size() == 3;
  glm::vec3 colour(0.0f);
  for (std::size_t i = 0; ok && i < 3; ++i) {
    // The type is tested before the number is read, and the loop ends at the first bad part: [0.2,
    // 0.5, 1.5] fails at the third.
    ok = value[i].is_number() && value[i].get<double>() >= 0.0 && value[i].get<double>() <= 1.0;
    colour[static_cast<int>(i)] = ok ? value[i].get<float>() : 0.0f;
  }
  if (!ok) {
    file.Fail(pointer, "expected 3 numbers from 0 to 1");
  }
  return colour;
}

// A light's colour may be brighter than white: 3 numbers from 0 to 16.
glm::vec3 Light(const DataFile& file, const std::string& pointer) {
  const json& value = Value(file, pointer);
  bool ok = value.is_array() && value.size() == 3;
  glm::vec3 colour(0.0f);
  for (std::size_t i = 0; ok && i < 3; ++i) {
    // Differs from Colour in the limit alone: [4, 3.5, 2] is a valid light but not a valid colour.
    ok = value[i].is_number() && value[i].get<double>() >= 0.0 && value[i].get<double>() <= 16.0;
    colour[static_cast<int>(i)] = ok ? value[i].get<float>() : 0.0f;
  }
  if (!ok) {
    file.Fail(pointer, "expected 3 numbers from 0 to 16");
  }
  return colour;
}

float Number(const DataFile& file, const std::string& pointer, double low, double high) {
  const double value = file.Number(pointer);
  // Both ends are allowed. The test is negated so that a NaN, which fails both comparisons, is
  // refused as well.
  if (!(value >= low && value <= high)) {
    file.Fail(pointer, "expected a number from " + fmt::format("{:g}", low) + " to " +
                           fmt::format("{:g}", high));
  }
  return static_cast<float>(value);
}

template <class T, class Read>
void Optional(const DataFile& file, const std::string& pointer, T& target, Read read) {
  // A missing field leaves the target's default in place; one that is there gets the full check of
  // `read`.
  if (Has(file, pointer)) {
    target = read(file, pointer);
  }
}

SurfaceLook ReadSurface(const DataFile& file, const std::string& at) {
  SurfaceLook look;
  const json& value = file.Root().at(json::json_pointer(at));
  for (const auto& [key, ignored] : value.items()) {
    static const std::array<const char*, 9> kFields{"colour",       "tint",        "texture",
                                                    "textureScale", "specular",    "shininess",
                                                    "emissive",     "emissiveMap", "litFraction"};
    // Unknown names have to be refused here, since the reads below skip what they do not find: a
    // misspelt "shinyness" would otherwise pass unnoticed.
    if (std::find_if(kFields.begin(), kFields.end(), [&key](const char* f) { return key == f; }) ==
        kFields.end()) {
      file.Fail(at + "/" + key, "not a field of a surface look");
    }
  }
  Optional(file, at + "/colour", look.colour, Colour);
  // Tint and emissive may go up to 16, while the colour above stops at 1.
  Optional(file, at + "/tint", look.tint, Light);
  Optional(file, at + "/emissive", look.emissive, Light);
  if (Has(file, at + "/texture")) {
    const std::string name = file.String(at + "/texture");
    // "none" is accepted beside the listed textures and stored as that word.
    if (name != "none" && std::find_if(kTextures.begin(), kTextures.end(), [&name](const char* t) {
                            return name == t;
                          }) == kTextures.end()) {
      file.Fail(at + "/texture", "expected asphalt, wet_asphalt, snow, slush or none");
    }
    look.texture = name;
  }
  if (Has(file, at + "/textureScale")) {
    // Each number has a pointer of its own, so an error names the one that is out of range.
    look.textureScale = glm::vec2(Number(file, at + "/textureScale/0", 0.01, 1000.0),
                                  Number(file, at + "/textureScale/1", 0.01, 1000.0));
  }
  Optional(file, at + "/specular", look.specular,
           [](const DataFile& f, const std::string& p) { return Number(f, p, 0.0, 4.0); });
  Optional(file, at + "/shininess", look.shininess,
           [](const DataFile& f, const std::string& p) { return Number(f, p, 1.0, 512.0); });
  if (Has(file, at + "/emissiveMap")) {
    const std::string map = file.String(at + "/emissiveMap");
    // There is one map to choose, so the name is checked and then kept as a flag.
    if (map != "window_lights") {
      file.Fail(at + "/emissiveMap", "expected window_lights");
    }
    look.windowLights = true;
  }
  Optional(file, at + "/litFraction", look.litFraction,
           [](const DataFile& f, const std::string& p) { return Number(f, p, 0.0, 1.0); });
  return look;
}

// All five values have to be given, unlike the fields of a surface.
RigLight ReadRig(const DataFile& file, const std::string& at) {
  RigLight rig;
  rig.colour = Colour(file, at + "/colour");
  rig.intensity = Number(file, at + "/intensity", 0.0, 8.0);
  rig.pitch = Number(file, at + "/pitch", 1.0, 90.0);
  rig.yaw = Number(file, at + "/yaw", -360.0, 360.0);
  rig.shadows = Flag(file, at + "/shadows");
  return rig;
}

Fog ReadFog(const DataFile& file, const std::string& at) {
  Fog fog;
  fog.colour = Colour(file, at + "/colour");
  fog.start = Number(file, at + "/start", 0.0, 5000.0);
  fog.end = Number(file, at + "/end", 0.0, 5000.0);
  // Equal distances are refused too: a start of 100 needs an end above 100, and a start of 5000
  // can never be met, as the end stops there.
  if (fog.end <= fog.start) {
    file.Fail(at + "/end", "expected more than start");
  }
  return fog;
}

// Sky, shade and range are required, the two lamp settings are not. LightmapCache::Key lists this
// struct's fields by name, so one added here has to be added there, or a change to it would find
// the old bake.
BakeLookSettings ReadBake(const DataFile& file, const std::string& at) {
  BakeLookSettings bake;
  bake.sky = Light(file, at + "/sky");
  bake.shade = Light(file, at + "/shade");
  bake.range = Number(file, at + "/range", 1.0, 16.0);
  if (Has(file, at + "/lamps")) {
    // A true or false inside the bake settings, apart from the look's own "lamps" object, which
    // ReadSource reads.
    bake.lamps = Flag(file, at + "/lamps");
  }
  if (Has(file, at + "/coveredLamps")) {
    bake.coveredLamps = Number(file, at + "/coveredLamps", 0.0, 1.0);
  }
  return bake;
}

// Serves a look's lamps, windows and shop fronts, whatever type each has. The object may be left
// out, but once it is there all three values are needed.
template <class Source> void ReadSource(const DataFile& file, const std::string& at, Source& out) {
  out.colour = Light(file, at + "/colour");
  out.intensity = Number(file, at + "/intensity", 0.0, 64.0);
  out.range = Number(file, at + "/range", 0.5, 100.0);
}

Snowfall ReadSnowfall(const DataFile& file, const std::string& at) {
  Snowfall snow;
  snow.flakes = file.WholeNumber(at + "/flakes", 0);
  if (snow.flakes > 20000) {
    file.Fail(at + "/flakes", "expected at most 20000");
  }
  snow.radius = Number(file, at + "/radius", 1.0, 200.0);
  snow.height = Number(file, at + "/height", 1.0, 100.0);
  snow.speed = Number(file, at + "/speed", 0.0, 20.0);
  snow.size = Number(file, at + "/size", 0.005, 1.0);
  return snow;
}

WeatherLookData ReadLook(const DataFile& file, const std::string& at) {
  WeatherLookData look;
  look.ambient = Colour(file, at + "/ambient");
  look.sky.horizon = Colour(file, at + "/sky/horizon");
  look.sky.zenith = Colour(file, at + "/sky/zenith");
  if (Has(file, at + "/sky/dome")) {
    if (file.String(at + "/sky/dome") != "moon_and_stars") {
      file.Fail(at + "/sky/dome", "expected moon_and_stars");
    }
    look.dome = "moon_and_stars";
  }
  look.light = ReadRig(file, at + "/light");
  look.fog = ReadFog(file, at + "/fog");
  look.bake = ReadBake(file, at + "/bake");
  // Snowfall is set only for a look that has the object, so ReadSnowfall can require all its
  // values.
  if (Has(file, at + "/snowfall")) {
    look.snowfall = ReadSnowfall(file, at + "/snowfall");
  }
  if (Has(file, at + "/lamps")) {
    ReadSource(file, at + "/lamps", look.lamp);
  }
  if (Has(file, at + "/windows")) {
    ReadSource(file, at + "/windows", look.windows);
  }
  if (Has(file, at + "/shopFronts")) {
    ReadSource(file, at + "/shopFronts", look.shopFronts);
  }
  const std::string surfaces = at + "/surfaces";
  // The object has to be there but may be empty, as no kind is required.
  if (!Has(file, surfaces) || !file.Root().at(json::json_pointer(surfaces)).is_object()) {
    file.Fail(surfaces, "expected an object of surface kinds");
  }
  for (const auto& [kind, value] : file.Root().at(json::json_pointer(surfaces)).items()) {
    // Checked before the name becomes part of a pointer that is looked up: the known kinds hold no
    // / or ~, which a JSON pointer would need escaped.
    if (!LookData::IsSurfaceKind(kind)) {
      file.Fail(surfaces + "/" + kind, "not a surface kind");
    }
    if (!value.is_object()) {
      file.Fail(surfaces + "/" + kind, "expected an object");
    }
    look.surfaces[kind] = ReadSurface(file, surfaces + "/" + kind);
  }
  return look;
}

} // namespace

// The position is the look's index, 0 day, 1 night, 2 snow, which LightmapStore and the cache file
// use as well; the names are also the keys in the JSON. Reordering them would pair a look's
// settings with another look's lightmaps.
const std::array<const char*, 3> LookData::kLookNames{"day", "night", "snow"};

bool LookData::IsSurfaceKind(const std::string& kind) {
  return std::find_if(kKinds.begin(), kKinds.end(), [&kind](const char* k) { return kind == k; }) !=
         kKinds.end();
}

bool LookData::IsLightmapped(const std::string& kind) {
  // An unknown kind gives false as well, so false alone does not mean the kind is in kUnlit. Of
  // the 19 kinds, 14 give true.
  return IsSurfaceKind(kind) && std::find_if(kUnlit.begin(), kUnlit.end(), [&kind](const char* k) {
                                  return kind == k;
                                }) == kUnlit.end();
}

LookData LookData::Load(const std::filesystem::path& contentDir) {
  return FromData(DataFile::Load(contentDir, "looks.json"));
}

LookData LookData::FromData(const DataFile& file) {
  LookData data;
  data.lightmapResolution = file.WholeNumber("/bake/resolution", 16);
  // 4096 itself is allowed; at four bytes a texel, one lightmap then takes 67,108,864 bytes for
  // each look.
  if (data.lightmapResolution > 4096) {
    file.Fail("/bake/resolution", "expected at most 4096");
  }
  // The lower limit keeps the scale above zero, which LightmapPacker's constructor insists on.
  data.texelsPerMetre = Number(file, "/bake/texelsPerMetre", 0.05, 16.0);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string at = std::string("/") + kLookNames[i];
    // All three looks are required; the first one missing or not an object ends the load under its
    // own name, such as /night.
    if (!Has(file, at) || !file.Root().at(json::json_pointer(at)).is_object()) {
      file.Fail(at, "expected the look's settings");
    }
    data.looks[i] = ReadLook(file, at);
  }
  return data;
}

} // namespace citybus
