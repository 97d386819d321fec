#include "world/WorldPalette.h"

#include "platform/render/Bitmap.h"
#include "platform/render/ProceduralTextures.h"

#include <stdexcept>

namespace citybus {
namespace {

struct FacadeLook {
  glm::u8vec4 wall;
  glm::u8vec4 glass;
  glm::u8vec4 frame;
  int columns;
  int floors;
};

// Brick, sandstone, render in three colours and a glass office front.
constexpr FacadeLook kLooks[WorldPalette::kFacades] = {
    {{150, 78, 58, 255}, {52, 66, 82, 255}, {226, 220, 205, 255}, 3, 3},
    {{206, 184, 146, 255}, {58, 72, 90, 255}, {240, 236, 222, 255}, 4, 4},
    {{222, 214, 196, 255}, {50, 62, 78, 255}, {120, 110, 100, 255}, 3, 4},
    {{172, 188, 196, 255}, {44, 60, 80, 255}, {235, 238, 240, 255}, 4, 3},
    {{208, 160, 120, 255}, {62, 70, 84, 255}, {245, 240, 230, 255}, 2, 3},
    {{96, 120, 140, 255}, {120, 160, 190, 255}, {70, 80, 90, 255}, 6, 4},
};

} // namespace

glm::vec2 WorldPalette::FacadeTile(int style) {
  const FacadeLook& look = kLooks[style % kFacades];
  // One window every 3 m across and one floor every 3.3 m up.
  return {3.0f * static_cast<float>(look.columns), 3.3f * static_cast<float>(look.floors)};
}

FacadeStyle WorldPalette::FacadeStyleOf(int style) {
  const FacadeLook& look = kLooks[style % kFacades];
  FacadeStyle facade;
  facade.columns = look.columns;
  facade.floors = look.floors;
  facade.wall = look.wall;
  facade.glass = look.glass;
  facade.frame = look.frame;
  return facade;
}

void WorldPalette::Add(const std::string& name, SurfaceKind kind, glm::vec3 colour) {
  auto material = std::make_shared<citybus::Material>(glm::vec4(colour, 1.0f));
  material->name = name;
  entries_[name] = {kind, material};
}

WorldPalette::WorldPalette(std::uint32_t seed) {
  const std::uint64_t s = seed;
  Add("asphalt", SurfaceKind::Road, {0.34f, 0.34f, 0.36f});
  MaterialOf("asphalt")->texture = ProceduralTextures::Asphalt(256, s + 1);
  MaterialOf("asphalt")->specular = 0.05f;
  AddPalette("markings", SurfaceKind::LaneMarking,
             {{"paint", {235, 235, 224, 255}}, {"paint_yellow", {242, 199, 38, 255}}});
  Add("paving", SurfaceKind::Pavement, {0.72f, 0.70f, 0.66f});
  MaterialOf("paving")->texture = ProceduralTextures::Asphalt(128, s + 2);
  Alias("plaza", "paving");
  Add("kerbstone", SurfaceKind::Kerb, {0.80f, 0.80f, 0.78f});
  for (int i = 0; i < kFacades; ++i) {
    const FacadeStyle style = FacadeStyleOf(i);
    const std::string name = "facade" + std::to_string(i);
    Add(name, SurfaceKind::Facade, {1.0f, 1.0f, 1.0f});
    MaterialOf(name)->texture =
        ProceduralTextures::WindowGrid(style, s * 31 + static_cast<unsigned>(i));
    // Dark by day; the night look turns the glow up.
    MaterialOf(name)->emissiveMap =
        ProceduralTextures::WindowLights(style, 0.45f, FacadeLightsSeed(seed, i));
  }
  Add("stone", SurfaceKind::Facade, {0.82f, 0.78f, 0.70f});
  const glm::u8vec4 shopColours[] = {{40, 90, 120, 255}, {150, 50, 44, 255}, {60, 120, 70, 255}};
  for (int i = 0; i < 3; ++i) {
    // Big panes between painted pillars, one row per ground floor.
    FacadeStyle style;
    style.columns = 2;
    style.floors = 1;
    style.wall = shopColours[i];
    style.glass = {150, 178, 190, 255};
    style.frame = {225, 225, 220, 255};
    const std::string name = "shopfront" + std::to_string(i);
    Add(name, SurfaceKind::Shopfront, {1.0f, 1.0f, 1.0f});
    MaterialOf(name)->texture =
        ProceduralTextures::WindowGrid(style, s * 41 + static_cast<unsigned>(i));
  }
  Add("awning", SurfaceKind::Shopfront, {0.85f, 0.62f, 0.18f});
  Add("roof", SurfaceKind::Roof, {0.42f, 0.40f, 0.40f});
  Add("roof_tiles", SurfaceKind::Roof, {0.55f, 0.30f, 0.24f});
  Add("lawn", SurfaceKind::Grass, {0.36f, 0.56f, 0.26f});
  Add("bark", SurfaceKind::TreeTrunk, {0.36f, 0.26f, 0.18f});
  Add("leaves", SurfaceKind::TreeLeaves, {0.24f, 0.46f, 0.20f});
  Alias("leaves_light", "leaves");
  Add("lamp_post", SurfaceKind::LampPost, {0.20f, 0.22f, 0.24f});
  Add("lamp_head", SurfaceKind::LampHead, {0.85f, 0.85f, 0.80f});
  // Thin things fade into dust from afar; each counts as a piece a little over its width. At
  // the software renderers' level a street lamp's post is left out past some 600 m, where it would
  // be 8 pixels tall and a fifth of one wide; a trunk under its crown past 470 m, a lamp past 220.
  MaterialOf("lamp_post")->pieceSize = 2.0f;
  MaterialOf("lamp_head")->pieceSize = 0.7f;
  MaterialOf("bark")->pieceSize = 1.5f;
  // The tunnels' light strips burn day and night.
  Add("tunnel_lamp", SurfaceKind::LampHead, {0.90f, 0.88f, 0.82f});
  MaterialOf("tunnel_lamp")->emissive = {1.0f, 0.86f, 0.6f};
  Add("barrier", SurfaceKind::Barrier, {0.70f, 0.71f, 0.72f});
  MaterialOf("barrier")->specular = 0.4f;
  Add("concrete", SurfaceKind::Tunnel, {0.62f, 0.61f, 0.58f});
  // Fewer materials, fewer draws: kinds of several colours share a palette texture.
  Alias("tunnel_tiles", "concrete");
  AddPalette("shelter", SurfaceKind::Shelter,
             {{"shelter_frame", {41, 77, 128, 255}}, {"shelter_glass", {158, 189, 204, 255}}});
  MaterialOf("shelter")->specular = 0.5f;
  AddPalette("signs", SurfaceKind::Sign,
             {{"sign_blue", {26, 82, 166, 255}},
              {"sign_white", {242, 242, 242, 255}},
              {"sign_red", {204, 31, 26, 255}},
              {"sign_black", {20, 20, 22, 255}},
              {"signal_housing", {31, 33, 31, 255}}});
  Add("verge", SurfaceKind::Verge, {0.44f, 0.56f, 0.28f});
  Add("hill", SurfaceKind::Hill, {0.40f, 0.54f, 0.30f});
  Add("hill_far", SurfaceKind::Hill, {0.46f, 0.56f, 0.50f});
  Add("skyline", SurfaceKind::Facade, {0.58f, 0.62f, 0.70f});
}

void WorldPalette::AddPalette(const std::string& name, SurfaceKind kind,
                              const std::vector<std::pair<std::string, glm::u8vec4>>& colours) {
  Bitmap swatches(static_cast<int>(colours.size()), 1);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    swatches.Set(static_cast<int>(i), 0, colours[i].second);
  }
  Add(name, kind, {1.0f, 1.0f, 1.0f});
  const Entry shared = entries_[name];
  shared.material->texture =
      std::make_shared<Texture>(std::move(swatches), TextureWrap::Clamp, false);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    Entry entry = shared;
    entry.swatch =
        glm::vec2((static_cast<float>(i) + 0.5f) / static_cast<float>(colours.size()), 0.5f);
    entries_[colours[i].first] = entry;
  }
}

void WorldPalette::Alias(const std::string& name, const std::string& existing) {
  entries_[name] = Get(existing);
}

const WorldPalette::Entry& WorldPalette::Get(const std::string& name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) {
    throw std::logic_error("no world material named " + name);
  }
  return found->second;
}

} // namespace citybus
