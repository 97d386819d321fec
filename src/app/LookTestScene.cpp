/*
 * Builds a street junction from generated meshes and hands it to the weather look to be dressed.
 * Build makes the World object and one set of materials, then runs the geometry helpers, which
 * hang their parts under World. The helpers for buildings, lamps and shelter also record in a
 * LookInput what they placed: facade patterns, boxes, lit wall areas and lamp positions.
 * WeatherLook::Apply is given that record, so it has to come after them. Lengths are in metres,
 * with y up.
 */
#include "app/LookTestScene.h"

#include "ads/AdsManager.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "presentation/LookFog.h"
#include "presentation/WeatherLook.h"

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace citybus {
namespace {

// The main road runs along x, 14 m wide; the side street along z, 10 m wide.
constexpr float kMainHalf = 7.0f;
constexpr float kSideHalf = 5.0f;
constexpr float kPavement = 4.0f;
constexpr float kKerbHeight = 0.15f;
constexpr float kExtent = 90.0f;
// Spaces the side street's lamps only; the main road's bulbs stand at x positions listed in
// LampBulbs.
constexpr float kLampSpacing = 24.0f;
constexpr float kLampHeight = 6.0f;

std::shared_ptr<Material> Paint(const std::string& name, glm::vec3 colour, float specular = 0.1f) {
  auto material = std::make_shared<Material>(glm::vec4(colour, 1.0f));
  material->name = name;
  material->specular = specular;
  return material;
}

// Adds one mesh as a child object of parent, with `at` relative to that parent. Each part is
// marked static; lightmapped decides only whether it casts shadows. The mesh is moved into its own
// shared pointer, while the material may be shared by many parts.
MeshRenderer& Part(Scene& scene, SceneObject& parent, const std::string& name, Mesh mesh,
                   std::shared_ptr<Material> material, glm::vec3 at, bool lightmapped = true) {
  SceneObject& part = scene.CreateObject(name, &parent);
  part.GetTransform().localPosition = at;
  auto& renderer =
      part.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
  renderer.isStatic = true;
  renderer.castShadows = lightmapped;
  return renderer;
}

// A flat rectangle from (x0, z0) to (x1, z1) at height y, its texture repeating every `tile` m.
void Flat(Scene& scene, SceneObject& parent, const std::string& name, glm::vec4 rect, float y,
          std::shared_ptr<Material> material, float tile = 4.0f) {
  // The rectangle is packed as x0, z0, x1, z1, so rect.w - rect.y is the depth along z. The main
  // road comes out at 180 by 14 m, which at 6 m a tile gives 30 by 2.33 repeats. The corners must
  // be in ascending order for the size to be positive.
  const glm::vec2 size(rect.z - rect.x, rect.w - rect.y);
  Part(scene, parent, name, MeshBuilder::Plane(size, {1, 1}, size / tile), std::move(material),
       {(rect.x + rect.z) * 0.5f, y, (rect.y + rect.w) * 0.5f});
}

// One instance serves the whole scene, so a change to a material shows on each part that uses it.
// The struct is passed as const, but that fixes only the pointers: BuildStreets still sets
// textures and a colour on the materials behind them.
struct Materials {
  std::shared_ptr<Material> road = Paint("road", {0.9f, 0.9f, 0.92f}, 0.08f);
  std::shared_ptr<Material> paint = Paint("lane_marking", {0.92f, 0.92f, 0.88f}, 0.1f);
  std::shared_ptr<Material> pavement = Paint("pavement", {0.66f, 0.64f, 0.6f});
  std::shared_ptr<Material> kerb = Paint("kerb", {0.78f, 0.77f, 0.74f});
  std::shared_ptr<Material> verge = Paint("verge", {0.36f, 0.52f, 0.27f}, 0.02f);
  std::shared_ptr<Material> roof = Paint("roof", {0.38f, 0.36f, 0.36f});
  std::shared_ptr<Material> shop = Paint("shopfront", {0.2f, 0.27f, 0.33f}, 0.6f);
  std::shared_ptr<Material> post = Paint("lamp_post", {0.25f, 0.27f, 0.3f}, 0.4f);
  std::shared_ptr<Material> head = Paint("lamp_head", {0.85f, 0.85f, 0.8f});
  std::shared_ptr<Material> trunk = Paint("tree_trunk", {0.35f, 0.25f, 0.18f});
  std::shared_ptr<Material> leaves = Paint("tree_leaves", {0.2f, 0.42f, 0.18f}, 0.05f);
  std::shared_ptr<Material> shelter = Paint("shelter", {0.5f, 0.62f, 0.7f}, 0.5f);
  std::shared_ptr<Material> sign = Paint("sign", {0.1f, 0.35f, 0.75f}, 0.3f);
};

void BuildStreets(Scene& scene, SceneObject& world, const Materials& m) {
  m.road->texture = ProceduralTextures::Asphalt(256, 3);
  m.pavement->texture = ProceduralTextures::Paving(128, 9);
  m.pavement->baseColour = glm::vec4(0.96f, 0.95f, 0.92f, 1.0f);
  SceneObject& streets = scene.CreateObject("Streets", &world);
  // The main road runs straight through the junction and the two side arms stop at its edges, so
  // the three surfaces, all at height 0, do not overlap.
  Flat(scene, streets, "MainRoad", {-kExtent, -kMainHalf, kExtent, kMainHalf}, 0.0f, m.road, 6.0f);
  Flat(scene, streets, "SideRoadSouth", {-kSideHalf, -kExtent, kSideHalf, -kMainHalf}, 0.0f, m.road,
       6.0f);
  Flat(scene, streets, "SideRoadNorth", {-kSideHalf, kMainHalf, kSideHalf, kExtent}, 0.0f, m.road,
       6.0f);
  // Centre dashes, stop lines and a zebra crossing on the side street's south arm.
  for (float z = -kExtent + 2.0f; z < -kMainHalf - 8.0f; z += 6.0f) {
    // Markings lie 1 cm above the road so that the two surfaces do not compete for the same depth.
    // The dashes start at z = -88, -82 and so on to -16; the last ends at -13, short of the stop
    // line at -10.4.
    Flat(scene, streets, "Dash", {-0.08f, z, 0.08f, z + 3.0f}, 0.01f, m.paint);
  }
  for (float x = -kExtent + 2.0f; x < kExtent - 2.0f; x += 6.0f) {
    // x + 1.5 is the middle of a 3 m dash, and a middle within 7 m of the side street's centre is
    // skipped to leave the junction clear. The dash from -10 has its middle at -8.5 and is drawn,
    // those from -4 and 2 are left out, and the one from 8 is drawn again.
    if (std::abs(x + 1.5f) > kSideHalf + 2.0f) {
      Flat(scene, streets, "Dash", {x, -0.08f, x + 3.0f, 0.08f}, 0.01f, m.paint);
    }
  }
  Flat(scene, streets, "StopLine", {0.2f, -kMainHalf - 3.4f, kSideHalf - 0.3f, -kMainHalf - 3.0f},
       0.01f, m.paint);
  // Stripes 0.6 m wide with gaps as wide, starting at x = -4.4 and ending with the one from 4.0 to
  // 4.6, so they stay inside the 5 m half width.
  for (float x = -kSideHalf + 0.6f; x < kSideHalf - 0.5f; x += 1.2f) {
    Flat(scene, streets, "Zebra", {x, -kMainHalf - 2.6f, x + 0.6f, -kMainHalf - 0.4f}, 0.01f,
         m.paint);
  }
}

// One corner block: sx, sz say which quadrant (+1 or -1).
void BuildCorner(Scene& scene, SceneObject& world, const Materials& m, int sx, int sz) {
  SceneObject& corner = scene.CreateObject("Corner", &world);
  const float x0 = kSideHalf;
  const float z0 = kMainHalf;
  // Takes distances from the junction's centre and mirrors them into this quadrant. A negative
  // sign swaps near and far, hence the min and max: with sx = -1, 5 to 90 becomes -90 to -5, and
  // the sizes taken from it below stay positive.
  auto rect = [&](float a0, float b0, float a1, float b1) {
    return glm::vec4(std::min(sx * a0, sx * a1), std::min(sz * b0, sz * b1),
                     std::max(sx * a0, sx * a1), std::max(sz * b0, sz * b1));
  };
  // Pavement slabs along both roads, a kerb along each road edge, grass behind.
  const float p = kPavement;
  const glm::vec4 alongMain = rect(x0, z0, kExtent, z0 + p);
  // Starts where the main road's slab ends, at 11 m from the centre, so the two pavements meet
  // without overlapping.
  const glm::vec4 alongSide = rect(x0, z0 + p, x0 + p, kExtent);
  for (const glm::vec4& slab : {alongMain, alongSide}) {
    const glm::vec2 size(slab.z - slab.x, slab.w - slab.y);
    Part(scene, corner, "Pavement", MeshBuilder::Plane(size, {1, 1}, size / 3.0f), m.pavement,
         {(slab.x + slab.z) * 0.5f, kKerbHeight, (slab.y + slab.w) * 0.5f});
  }
  const glm::vec4 kerbMain = rect(x0, z0, kExtent, z0 + 0.25f);
  const glm::vec4 kerbSide = rect(x0, z0, x0 + 0.25f, kExtent);
  for (const glm::vec4& k : {kerbMain, kerbSide}) {
    // The kerb stands on the road at height 0 and is 0.18 m tall, so its top shows 3 cm above the
    // pavement at 0.15.
    const glm::vec3 size(k.z - k.x, kKerbHeight + 0.03f, k.w - k.y);
    Part(scene, corner, "Kerb", MeshBuilder::Box(size), m.kerb,
         {(k.x + k.z) * 0.5f, size.y * 0.5f, (k.y + k.w) * 0.5f});
  }
  Flat(scene, corner, "Verge", rect(x0 + p, z0 + p, kExtent, kExtent), 0.05f, m.verge, 5.0f);
}

// min and max are corners on the ground, with world z held in their y. BuildBuilding subtracts
// them for the size, so max must be the larger on both axes.
struct BuildingSpec {
  glm::vec2 min;
  glm::vec2 max;
  float height;
  glm::vec3 colour;
  // The wall that faces the main road gets a shop front.
  bool shop;
};

// A box's four walls (no top or bottom), their uvs in window-grid repeats: four windows of 3 m
// across and four floors of 3.2 m up per repeat.
Mesh Walls(const glm::vec3& size) {
  Mesh walls = MeshBuilder::Box(size);
  Mesh sides;
  // Goes through the box triangle by triangle and drops those whose normal points up or down.
  // Looking at the first corner is enough because the faces are flat.
  for (std::size_t t = 0; t + 2 < walls.indices.size(); t += 3) {
    if (std::abs(walls.normals[walls.indices[t]].y) > 0.5f) {
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = walls.indices[t + k];
      const glm::vec3 p = walls.positions[v];
      const glm::vec3 n = walls.normals[v];
      // The horizontal direction along the wall: z for a wall that faces x, otherwise x.
      const float along = std::abs(n.x) > 0.5f ? p.z : p.x;
      // Each kept corner becomes a new vertex, so the indices simply count up and no old index
      // into the full box survives.
      sides.indices.push_back(static_cast<std::uint32_t>(sides.positions.size()));
      sides.positions.push_back(p);
      sides.normals.push_back(n);
      // Adding both widths keeps u above zero, as positions run from minus to plus half the size.
      // For a 14 by 14 m building 24 m high, u goes from 21 / 12 = 1.75 to 35 / 12 = 2.92 and v
      // from 0 to 24 / 12.8 = 1.875.
      sides.uvs.emplace_back((along + size.x + size.z) / 12.0f, (p.y + size.y * 0.5f) / 12.8f);
    }
  }
  sides.MarkChanged();
  return sides;
}

// Four walls with a window grid and a flat roof; the parts share the building's object.
void BuildBuilding(Scene& scene, SceneObject& world, const BuildingSpec& b, int index,
                   const Materials& m, LookInput& input) {
  SceneObject& building = scene.CreateObject("Building" + std::to_string(index), &world);
  const glm::vec3 size(b.max.x - b.min.x, b.height, b.max.y - b.min.y);
  const glm::vec3 centre((b.min.x + b.max.x) * 0.5f, 0.0f, (b.min.y + b.max.y) * 0.5f);
  FacadeStyle style;
  // Clamped first, since a colour outside 0 to 1 would not fit a byte once scaled to 255.
  style.wall = glm::u8vec4(glm::clamp(b.colour, 0.0f, 1.0f) * 255.0f, 255);
  auto facade = Paint("facade/" + std::to_string(index), glm::vec3(1.0f), 0.15f);
  facade->texture = ProceduralTextures::WindowGrid(style, static_cast<std::uint64_t>(index + 1));
  // Records the same style and number the texture was made from, so the two must be changed
  // together. The key is a raw pointer that does not own the material; the Facade part below keeps
  // it alive.
  input.windowGrids[facade.get()] = WindowGrid{style, static_cast<std::uint64_t>(index + 1)};
  Mesh sides = Walls(size);
  Part(scene, building, "Facade", std::move(sides), facade,
       centre + glm::vec3(0, b.height * 0.5f, 0));
  Part(scene, building, "Roof",
       MeshBuilder::Plane({size.x, size.z}, {1, 1}, {size.x / 4, size.z / 4}), m.roof,
       centre + glm::vec3(0.0f, b.height + 0.01f, 0.0f));
  input.buildings.push_back(
      {glm::vec3(b.min.x, 0.0f, b.min.y), glm::vec3(b.max.x, b.height, b.max.y)});
  // The wall nearest the main road glows at night: a shop front below, lit windows above.
  const bool north = centre.z > 0.0f;
  // The wall towards the main road is the one with the smaller z for buildings north of it and the
  // larger z for those south of it; out points from that wall to the road.
  const float wallZ = north ? b.min.y : b.max.y;
  const glm::vec3 out(0.0f, 0.0f, north ? -1.0f : 1.0f);
  // The lit windows begin 3.6 m up, above the shop front, whether or not there is one. A 24 m
  // building gets an area 20.4 m high centred at 13.8 m. A building must be taller than 3.6 m for
  // this to be positive; the lowest in the list is 9 m.
  const float upper = b.height - 3.6f;
  input.litAreas.push_back(
      {glm::vec3(centre.x, 3.6f + upper * 0.5f, wallZ), out, glm::vec2(size.x, upper), false});
  if (b.shop) {
    // The front leaves half a metre free at each end of the wall and reaches from 0.2 to 3.2 m up.
    // Its box is 0.1 m thick and centred 0.06 m out, so its back clears the wall by 1 cm.
    const float width = size.x - 1.0f;
    Part(scene, building, "ShopFront", MeshBuilder::Box({width, 3.0f, 0.1f}), m.shop,
         {centre.x, 1.7f, wallZ + out.z * 0.06f});
    input.litAreas.push_back(
        {glm::vec3(centre.x, 1.7f, wallZ + out.z * 0.1f), out, glm::vec2(width, 3.0f), true});
  }
}

void BuildBuildings(Scene& scene, SceneObject& world, const Materials& m, LookInput& input) {
  // 11.5 m from the main road's centre, half a metre behind the pavement. Buildings on the south
  // side use -front as their max, since their near wall has the larger z.
  const float front = kMainHalf + kPavement + 0.5f;
  const std::vector<BuildingSpec> specs{
      {{kSideHalf + 5.0f, front},
       {kSideHalf + 19.0f, front + 14.0f},
       24.0f,
       {0.78f, 0.7f, 0.6f},
       true},
      {{kSideHalf + 21.0f, front},
       {kSideHalf + 33.0f, front + 12.0f},
       14.0f,
       {0.62f, 0.66f, 0.72f},
       true},
      {{-kSideHalf - 17.0f, front},
       {-kSideHalf - 5.0f, front + 16.0f},
       36.0f,
       {0.7f, 0.72f, 0.7f},
       true},
      {{-kSideHalf - 33.0f, front},
       {-kSideHalf - 19.0f, front + 12.0f},
       18.0f,
       {0.8f, 0.62f, 0.5f},
       false},
      {{kSideHalf + 6.0f, -front - 14.0f},
       {kSideHalf + 18.0f, -front},
       12.0f,
       {0.74f, 0.7f, 0.56f},
       true},
      {{kSideHalf + 6.0f, -front - 34.0f},
       {kSideHalf + 16.0f, -front - 20.0f},
       20.0f,
       {0.6f, 0.56f, 0.52f},
       false},
      {{-kSideHalf - 16.0f, -front - 12.0f},
       {-kSideHalf - 6.0f, -front},
       9.0f,
       {0.84f, 0.8f, 0.7f},
       true},
      {{-kSideHalf - 18.0f, -front - 36.0f},
       {-kSideHalf - 6.0f, -front - 18.0f},
       28.0f,
       {0.66f, 0.6f, 0.66f},
       false},
  };
  // The position in the list names the building and feeds its window pattern, so reordering or
  // inserting entries changes the facades.
  for (std::size_t i = 0; i < specs.size(); ++i) {
    BuildBuilding(scene, world, specs[i], static_cast<int>(i), m, input);
  }
}

void BuildLamps(Scene& scene, SceneObject& world, const Materials& m, LookInput& input) {
  SceneObject& lamps = scene.CreateObject("Lamps", &world);
  for (const glm::vec3& bulb : LookTestScene::LampBulbs()) {
    // The post stands on the pavement by the kerb; the arm reaches out over the road.
    const bool alongZ = std::abs(bulb.x) < kSideHalf;
    const glm::vec3 out = alongZ ? glm::vec3(bulb.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f)
                                 : glm::vec3(0.0f, 0.0f, bulb.z > 0.0f ? 1.0f : -1.0f);
    // The foot is 1.6 m further out than the bulb: a side street bulb at x = 4 has its post at
    // 5.6, just behind the kerb. The arm, 1.7 m long and centred halfway, spans the gap between
    // them.
    const glm::vec3 foot = bulb + out * 1.6f;
    Part(scene, lamps, "Post", MeshBuilder::Cylinder(0.09f, kLampHeight, 8), m.post,
         glm::vec3(foot.x, kKerbHeight + kLampHeight * 0.5f, foot.z), false);
    const glm::vec3 arm = alongZ ? glm::vec3(1.7f, 0.08f, 0.08f) : glm::vec3(0.08f, 0.08f, 1.7f);
    Part(scene, lamps, "Arm", MeshBuilder::Box(arm), m.post,
         bulb + out * 0.8f + glm::vec3(0.0f, 0.12f, 0.0f), false);
    Part(scene, lamps, "Head", MeshBuilder::Box({0.5f, 0.14f, 0.5f}), m.head, bulb, false);
    // The light is placed 0.15 m below the bulb point, which is 8 cm under the bottom of the 0.14
    // m high head, so the head does not enclose it.
    input.lamps.push_back(bulb - glm::vec3(0.0f, 0.15f, 0.0f));
  }
}

void BuildTreesAndShelter(Scene& scene, SceneObject& world, const Materials& m, LookInput& input) {
  SceneObject& trees = scene.CreateObject("Trees", &world);
  for (float z : {-70.0f, -52.0f, -40.0f}) {
    // Trees line the pavement on the -x side of the south arm, which runs from x = -9 to -5. The
    // crown, 1.9 m in radius and centred 4.2 m up, reaches down to 2.3 m and so hides the top of
    // the 3 m trunk.
    const glm::vec3 at(-kSideHalf - 2.6f, kKerbHeight, z);
    Part(scene, trees, "Trunk", MeshBuilder::Cylinder(0.18f, 3.0f, 8), m.trunk,
         at + glm::vec3(0, 1.5f, 0), false);
    Part(scene, trees, "Leaves", MeshBuilder::Sphere(1.9f, 12, 8), m.leaves,
         at + glm::vec3(0, 4.2f, 0), false);
  }
  SceneObject& shelter = scene.CreateObject("BusShelter", &world);
  const glm::vec3 at(kSideHalf + 2.4f, kKerbHeight, -30.0f);
  Part(scene, shelter, "Roof", MeshBuilder::Box({1.8f, 0.12f, 4.5f}), m.shelter,
       at + glm::vec3(0.0f, 2.6f, 0.0f));
  // The back wall is on the side away from the street, leaving the shelter open to it.
  Part(scene, shelter, "Back", MeshBuilder::Box({0.08f, 2.2f, 4.3f}), m.shelter,
       at + glm::vec3(0.85f, 1.3f, 0.0f));
  Part(scene, shelter, "Sign", MeshBuilder::Box({0.08f, 0.6f, 0.6f}), m.sign,
       at + glm::vec3(-0.9f, 2.9f, -2.6f), false);
  // Only the roof slab is recorded as a solid, in a box with 4 cm to spare above and below; the
  // space under it stays open.
  input.buildings.push_back(
      {at + glm::vec3(-0.9f, 2.5f, -2.25f), at + glm::vec3(0.9f, 2.7f, 2.25f)});
}

void BuildView(Scene& scene) {
  const char* chosen = std::getenv("CITYBUS_LOOK_VIEW");
  // Checked for null first because a std::string cannot be made from a null pointer. Any value but
  // "above" gives the street view.
  const bool above = chosen != nullptr && std::string(chosen) == "above";
  const glm::vec3 eye = above ? LookTestScene::kAboveEye : LookTestScene::kEye;
  const glm::vec3 target = above ? LookTestScene::kAboveTarget : LookTestScene::kTarget;
  SceneObject& view = scene.CreateObject("Main Camera");
  view.GetTransform().localPosition = eye;
  // The look direction must have length one and must not be parallel to the up vector, or the
  // rotation is undefined; keep that in mind when moving an eye or target.
  view.GetTransform().localRotation =
      glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0.0f, 1.0f, 0.0f));
  auto& camera = view.AddComponent<Camera>();
  camera.fieldOfView = LookTestScene::kFieldOfView;
  camera.farClip = 700.0f;
}

} // namespace

std::vector<glm::vec3> LookTestScene::LampBulbs() {
  std::vector<glm::vec3> bulbs;
  // The rows on the two sides are staggered by half a spacing: one starts at z = -15, the other at
  // -27. Only the south arm gets these lamps.
  for (float z = -kMainHalf - 8.0f; z > -kExtent; z -= kLampSpacing) {
    bulbs.emplace_back(kSideHalf - 1.0f, kLampHeight, z);
    bulbs.emplace_back(-kSideHalf + 1.0f, kLampHeight, z - kLampSpacing * 0.5f);
  }
  for (float x : {-60.0f, -36.0f, -12.0f, 12.0f, 36.0f, 60.0f}) {
    bulbs.emplace_back(x, kLampHeight, kMainHalf - 1.0f);
    // Staggered as well: the bulb at x = -60 on the north side is followed by one at -48 on the
    // south side.
    bulbs.emplace_back(x + 12.0f, kLampHeight, -kMainHalf + 1.0f);
  }
  return bulbs;
}

void LookTestScene::Build(Scene& scene, const std::filesystem::path& contentDir, int weather) {
  const LookData looks = LookData::Load(contentDir);
  // The weather is not an argument of WeatherLook::Apply, so it has to be stored here before that
  // call. Without an AdsManager the weather argument has no effect in this function.
  if (AdsManager::Instance != nullptr) {
    // As the menu does before it loads the drive: the looks pick theirs from it.
    AdsManager::Instance->Weather = weather;
  }
  SceneObject& world = scene.CreateObject("World");
  Materials materials;
  LookInput input;
  BuildStreets(scene, world, materials);
  for (int sx : {-1, 1}) {
    for (int sz : {-1, 1}) {
      BuildCorner(scene, world, materials, sx, sz);
    }
  }
  BuildBuildings(scene, world, materials, input);
  BuildLamps(scene, world, materials, input);
  BuildTreesAndShelter(scene, world, materials, input);
  BuildView(scene);
  const DressedWorld dressed = WeatherLook::Apply(scene, world, input, looks);
  const char* fog = std::getenv("CITYBUS_LOOK_FOG");
  if (fog != nullptr && std::string(fog) == "1") {
    // Can only be set now, as the fog comes out of Apply.
    dressed.fog->fogOnAtStart = true;
  }
}

} // namespace citybus
