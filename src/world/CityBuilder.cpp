/*
 * Turns a city plan into scene content: static geometry, box solids, trigger volumes, marker
 * objects and the data held by WorldInfo. Each building step reads the plan and its street grid,
 * appends triangles to a mesh picked by material and position, and adds solids separately, so what
 * is seen and what is hit can differ. The meshes become scene objects only when the sink is
 * emitted, after the last step that draws. Lights also gather in WorldInfo along the way, so the
 * plan's own lights must be copied there first. Plan points are 2D, with their second component as
 * world z, and roads lie at y 0.
 */
#include "world/CityBuilder.h"

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/TrafficSignal.h"
#include "world/SignDigits.h"
#include "world/SignalJunctionSite.h"
#include "world/StationSite.h"
#include "world/StreetSign.h"
#include "world/WorldInfo.h"
#include "world/WorldMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {
namespace {

// Height of the pavement and block tops over the road at y 0. Things standing on them start from
// this height, and so do kerb faces and pavement solids.
constexpr float kKerbHeight = 0.15f;
// Paint floats 12 mm over the asphalt; at the same height the two surfaces would flicker against
// each other.
constexpr float kPaint = 0.012f;
constexpr glm::vec2 kPavingTile{3.0f, 3.0f};
// The white face of a speed-limit sign, big enough for its digits to read from 20 m.
constexpr float kSignRadius = 0.36f;
// Tunnel roofs: solid, and no collision the bus counts; the light bake sees them hang over the
// road.
constexpr const char* kRoofTag = "Grounds";

glm::vec3 Flat3(glm::vec2 p, float y = 0.0f) {
  return {p.x, y, p.y};
}

// Yaw is in degrees from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0). RightOf is a
// quarter turn on from this, so at yaw 0 it gives +x.
glm::vec3 Forward(float yaw) {
  const float r = glm::radians(yaw);
  return {std::sin(r), 0.0f, std::cos(r)};
}
glm::vec3 RightOf(float yaw) {
  const float r = glm::radians(yaw);
  return {std::cos(r), 0.0f, -std::sin(r)};
}

// The base colour is 40 % of the emitted one, so the surface keeps its hue where light falls on it
// without adding much to the glow.
std::shared_ptr<Material> Glow(const std::string& name, glm::vec3 colour) {
  auto material = std::make_shared<Material>(glm::vec4(colour * 0.4f, 1.0f));
  material->name = name;
  material->emissive = colour;
  return material;
}

} // namespace

// The root object must exist before info_ and objects_, which are both made from it. Members are
// initialised in the order the class declares them, whatever order this list has.
CityBuilder::CityBuilder(Scene& scene, const CityPlan& plan, std::uint32_t seed)
    : scene_(scene), plan_(plan), grid_(plan.Grid()), seed_(seed),
      root_(scene.CreateObject("City")), info_(root_.AddComponent<WorldInfo>()),
      objects_(scene, root_), palette_(seed) {}

// The callback may only append, and must add one uv for each position. The vertex count taken
// before it runs marks where the new uvs begin: with 24 vertices there already, a swatch material
// rewrites uvs from index 24 on. Each of them gets the same swatch point, so the tile sizes
// callers pass have no effect for such materials.
void CityBuilder::Add(const std::string& material, const glm::vec3& where,
                      const std::function<void(Mesh&)>& add) {
  const WorldPalette::Entry& entry = palette_.Get(material);
  Mesh& mesh = sink_.At(entry.kind, entry.material, where);
  const std::size_t first = mesh.positions.size();
  add(mesh);
  if (entry.swatch) {
    std::fill(mesh.uvs.begin() + static_cast<std::ptrdiff_t>(first), mesh.uvs.end(), *entry.swatch);
  }
}

// Gives the mesh for direct appending and skips the swatch step, so the uvs the caller writes stay
// as they are.
Mesh& CityBuilder::At(const std::string& material, const glm::vec3& where) {
  const WorldPalette::Entry& entry = palette_.Get(material);
  return sink_.At(entry.kind, entry.material, where);
}

SceneObject& CityBuilder::Build() {
  // The plan's street lamps and lit fronts first: the tunnel's strips, the fuel station's
  // canopy and the shelters add theirs as they are built.
  info_.lights = plan_.Lights();
  Ground();
  Roads();
  Markings();
  Pavements();
  Blocks();
  Buildings();
  Landmarks();
  Square();
  FuelStation();
  HillAndTunnel();
  Lamps();
  Trees();
  StreetSigns();
  Stations();
  Signals();
  Markers();
  // The graph is shared with WorldInfo, so it outlives this call, and the network objects are made
  // from that same copy.
  auto lanes = std::make_shared<LaneGraph>(plan_.Lanes());
  info_.lanes = lanes;
  objects_.Network(*lanes, info_);
  objects_.Spawns(plan_.SpawnPoints(), plan_.SpawnTriggers(), info_);
  for (const Street& street : plan_.Map().streets) {
    info_.streets.push_back({street.name, street.speedLimit, street.lanesEachWay});
  }
  info_.viewpoints = plan_.Viewpoints();
  // Emitting comes after the last step that draws, since triangles added to the sink later would
  // miss the batches. The solid count waits for the same reason.
  info_.staticBatches = sink_.Emit(scene_, objects_.Group("Geometry"));
  info_.colliders = objects_.SolidCount();
  return root_;
}

void CityBuilder::Ground() {
  // Fields round the city out to the horizon, in chunk-sized tiles.
  // Only round the city: under it every metre is road, pavement or block, and ground drawn
  // beneath them would only cost fill.
  const float reach = 1400.0f;
  const int zFirst = grid_.ZStreets().front();
  const int zLast = grid_.ZStreets().back();
  const int xFirst = grid_.XStreets().front();
  const int xLast = grid_.XStreets().back();
  const float edge = plan_.Map().pavementWidth;
  // The rectangle ends at the outer edge of the outermost pavements. Streets running along z bound
  // it in x, and streets along x bound it in z. With the first street at -300, a half width of 7
  // and a pavement of 3, the edge is at -310.
  const GroundRect city{{grid_.StreetAt(zFirst).at - grid_.HalfWidth(zFirst) - edge,
                         grid_.StreetAt(xFirst).at - grid_.HalfWidth(xFirst) - edge},
                        {grid_.StreetAt(zLast).at + grid_.HalfWidth(zLast) + edge,
                         grid_.StreetAt(xLast).at + grid_.HalfWidth(xLast) + edge}};
  // Four big fields, one piece each: far ground needs no chunks of its own.
  auto field = [&](glm::vec2 min, glm::vec2 max) {
    const glm::vec2 size = max - min;
    // The fields lie 3 cm under the road level, so they never share a plane with the asphalt where
    // they meet the city.
    const glm::vec3 centre{min.x + size.x / 2, -0.03f, min.y + size.y / 2};
    Add("lawn", centre, [&](Mesh& m) { WorldMesh::Flat(m, centre, size, 0.0f, {6.0f, 6.0f}); });
  };
  // The first two strips take the full width and the last two fill only the gap between them, so
  // the four surround the city without overlapping.
  field({-reach, -reach}, {reach, city.min.y});
  field({-reach, city.max.y}, {reach, reach});
  field({-reach, city.min.y}, {city.min.x, city.max.y});
  field({city.max.x, city.min.y}, {reach, city.max.y});
  // Eight by eight solids of 200 m, with their tops level with the fields at -0.03. They run under
  // the city too, and end at 800 m while the drawn fields go on to 1400 m.
  for (float x = -800.0f; x < 800.0f; x += 200.0f) {
    for (float z = -800.0f; z < 800.0f; z += 200.0f) {
      objects_.Solid({x + 100.0f, -1.03f, z + 100.0f}, {200.0f, 1.0f, 200.0f}, 0.0f, "Grounds");
    }
  }
}

void CityBuilder::Roads() {
  for (const StreetSegment& segment : grid_.Segments()) {
    // A segment's asphalt runs from one crossing street's edge to the next. The junction squares
    // below fill the rest, so no two pieces of road lie on top of each other.
    const float from = grid_.StreetAt(segment.fromCross).at + grid_.HalfWidth(segment.fromCross);
    const float to = grid_.StreetAt(segment.toCross).at - grid_.HalfWidth(segment.toCross);
    const float width = grid_.HalfWidth(segment.street) * 2.0f;
    const glm::vec3 centre = grid_.StreetPoint(segment.street, (from + to) / 2.0f, 0.0f);
    const float yaw = grid_.Yaw(segment.street, 1);
    // Long segments in chunk-sized pieces, so each lands in its own chunk.
    const int pieces = static_cast<int>(std::ceil((to - from) / 60.0f));
    // Rounding the count up keeps each piece at 60 m or less: a 150 m segment gives 3 pieces of 50
    // m, centred 25, 75 and 125 m along it.
    const float piece = (to - from) / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
      const glm::vec3 c =
          grid_.StreetPoint(segment.street, from + piece * (static_cast<float>(i) + 0.5f), 0.0f);
      Add("asphalt", c, [&](Mesh& m) { WorldMesh::Flat(m, c, {width, piece}, yaw, {8.0f, 8.0f}); });
    }
    // The solid is one box for the whole segment, as only the drawn mesh needs splitting. It
    // starts 1 m down and is 1 m high, so its top is the road surface at y 0.
    objects_.Solid(centre - glm::vec3(0, 1.0f, 0), {width, 1.0f, to - from}, yaw, "Grounds");
  }
  for (const Junction& junction : grid_.Junctions()) {
    // The street along z gives the junction's size in x, and the street along x its size in z.
    const glm::vec2 size{grid_.HalfWidth(junction.zStreet) * 2.0f,
                         grid_.HalfWidth(junction.xStreet) * 2.0f};
    const glm::vec3 c = Flat3(junction.centre);
    Add("asphalt", c, [&](Mesh& m) { WorldMesh::Flat(m, c, size, 0.0f, {8.0f, 8.0f}); });
    objects_.Solid(c - glm::vec3(0, 1.0f, 0), {size.x, 1.0f, size.y}, 0.0f, "Grounds");
  }
}

void CityBuilder::Markings() {
  const float lw = plan_.Map().laneWidth;
  for (const StreetSegment& segment : grid_.Segments()) {
    const Street& street = grid_.StreetAt(segment.street);
    const float yaw = grid_.Yaw(segment.street, 1);
    const float length = segment.end - segment.start;
    // Lays one strip of paint along the segment. The lateral offset is measured from the centre
    // line, and from and to are positions along the street, not lengths.
    auto line = [&](float lateral, float from, float to, float width, const char* paint) {
      const glm::vec3 c =
          grid_.StreetPoint(segment.street, (from + to) / 2.0f, lateral) + glm::vec3(0, kPaint, 0);
      Add(paint, c, [&](Mesh& m) { WorldMesh::Flat(m, c, {width, to - from}, yaw, {1.0f, 1.0f}); });
    };
    // The centre line: solid and double on main roads, dashed on side streets.
    if (street.lanesEachWay >= 2) {
      // Two 12 cm lines centred 18 cm either side of the middle leave a 24 cm gap between them.
      line(-0.18f, segment.start, segment.end, 0.12f, "paint_yellow");
      line(0.18f, segment.start, segment.end, 0.12f, "paint_yellow");
    }
    // Dashes are 3 m long and start every 9 m. One that would reach the segment's end is left out:
    // from 0 to 60 they start at 1, 10, 19, 28, 37, 46 and 55.
    for (float s = segment.start + 1.0f; s + 3.0f < segment.end; s += 9.0f) {
      if (street.lanesEachWay == 1) {
        line(0.0f, s, s + 3.0f, 0.14f, "paint");
      }
      // Lines between lanes of the same direction, mirrored to the other side. With three lanes of
      // 3.5 m they lie at 3.5 and 7 m; with one lane the loop doesn't run.
      for (int k = 1; k < street.lanesEachWay; ++k) {
        const float off = static_cast<float>(k) * lw;
        line(off, s, s + 3.0f, 0.14f, "paint");
        line(-off, s, s + 3.0f, 0.14f, "paint");
      }
    }
    // Stop lines across the incoming half at both ends.
    const float half = grid_.HalfWidth(segment.street);
    // Traffic heading up the street keeps to the positive lateral side and stops at the segment's
    // end; oncoming traffic keeps to the negative side and stops at its start. Each line is half
    // the road wide, centred on its own half.
    const glm::vec3 a = grid_.StreetPoint(segment.street, segment.end - 0.3f, half / 2.0f);
    const glm::vec3 b = grid_.StreetPoint(segment.street, segment.start + 0.3f, -half / 2.0f);
    Add("paint", a, [&](Mesh& m) {
      WorldMesh::Flat(m, a + glm::vec3(0, kPaint, 0), {half, 0.45f}, yaw, {1, 1});
    });
    Add("paint", b, [&](Mesh& m) {
      WorldMesh::Flat(m, b + glm::vec3(0, kPaint, 0), {half, 0.45f}, yaw, {1, 1});
    });
    (void)length;
  }
  // Zebras at signalised junctions.
  for (const SignalJunctionPlan& junction : plan_.SignalJunctions()) {
    for (const SignalApproachPlan& approach : junction.approaches) {
      const float yaw = approach.zebra.yaw;
      const glm::vec3 right = RightOf(yaw);
      const float width = approach.zebraSize.x;
      // Bars are 0.6 m wide and 1.2 m apart. The upper limit keeps the last bar's outer edge
      // inside the zebra: a width of 10 m gives 8 bars, from -4.5 to 3.9.
      for (float across = -width / 2 + 0.5f; across < width / 2 - 0.3f; across += 1.2f) {
        const glm::vec3 c = approach.zebra.position + right * across + glm::vec3(0, kPaint, 0);
        Add("paint", c, [&](Mesh& m) {
          WorldMesh::Flat(m, c, {0.6f, approach.zebraSize.z}, yaw, {1, 1});
        });
      }
    }
  }
  // Station bays: a yellow frame on the kerb lane with a cross-hatch at each end.
  for (const StationPlan& station : plan_.Stations()) {
    const glm::vec3 f = Forward(station.stop.yaw);
    const glm::vec3 r = RightOf(station.stop.yaw);
    // The extra 2 mm puts the frame over the lane paint wherever the two cross.
    const glm::vec3 c = station.stop.position + glm::vec3(0, kPaint + 0.002f, 0);
    const float w = lw - 0.3f;
    const float l = station.bayLength;
    auto bar = [&](glm::vec3 at, glm::vec2 size) {
      Add("paint_yellow", at, [&](Mesh& m) {
        WorldMesh::Flat(m, at, size, station.stop.yaw, {1, 1});
      });
    };
    // The frame has a long bar on the left and one across each end; the right side stays open.
    bar(c - r * (w / 2), {0.2f, l});
    bar(c + f * (l / 2), {w, 0.2f});
    bar(c - f * (l / 2), {w, 0.2f});
    // Hatching bars step back from the front end at 0.6 m intervals. In a 14 m bay they lie 6.2,
    // 5.6 and 5 m ahead of its centre.
    for (int k = 0; k < 3; ++k) {
      bar(c + f * (l / 2 - 0.8f - static_cast<float>(k) * 0.6f), {w, 0.15f});
    }
  }
}

void CityBuilder::Pavements() {
  const float pw = plan_.Map().pavementWidth;
  for (const StreetSegment& segment : grid_.Segments()) {
    const float from = grid_.StreetAt(segment.fromCross).at + grid_.HalfWidth(segment.fromCross);
    const float to = grid_.StreetAt(segment.toCross).at - grid_.HalfWidth(segment.toCross);
    const float half = grid_.HalfWidth(segment.street);
    // Both sides are worked out apart, because the two corners on one side may reach further along
    // the street than those on the other. A slab is therefore not always centred on its segment.
    for (float side : {1.0f, -1.0f}) {
      // Each end of the slab starts where the corner there reaches to.
      const float start =
          from + grid_.CornerBeside(segment.street, segment.fromCross, 1.0f, side).Reach();
      const float end =
          to - grid_.CornerBeside(segment.street, segment.toCross, -1.0f, side).Reach();
      // Half a pavement width beyond the road's edge, so the slab's inner face is the kerb.
      const glm::vec3 base =
          grid_.StreetPoint(segment.street, (start + end) / 2.0f, side * (half + pw / 2.0f));
      PavementSlab(base, {pw, kKerbHeight, end - start}, grid_.Yaw(segment.street, 1));
    }
  }
  for (const Junction& junction : grid_.Junctions()) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        PavementCorner(grid_.Corner(junction, {sx, sz}));
      }
    }
  }
}

// One box is drawn in two parts, its top as paving and its sides as kerbstone, since a mesh holds
// a single material. The underside is never drawn. One solid covers both parts.
void CityBuilder::PavementSlab(const glm::vec3& base, const glm::vec3& size, float yaw) {
  Add("paving", base,
      [&](Mesh& m) { WorldMesh::Box(m, base, size, yaw, kPavingTile, WorldMesh::kTop); });
  Add("kerbstone", base, [&](Mesh& m) {
    WorldMesh::Box(m, base, size, yaw, {1.0f, 1.0f}, WorldMesh::kSides);
  });
  objects_.Solid(base, size, yaw, "Grounds");
}

// Fills the gap the slabs leave at one corner of a junction. A rounded corner gets a curved kerb
// and a piece of road in front of it; a square one gets the sides of a single box. The paving on
// top and the raised solids are made for both.
void CityBuilder::PavementCorner(const KerbCorner& corner) {
  const glm::vec3 at = Flat3(corner.Kerb());
  Add("paving", at, [&](Mesh& m) { WorldMesh::Fan(m, corner.Paving(), kKerbHeight, kPavingTile); });
  if (corner.Rounded()) {
    Add("kerbstone", at, [&](Mesh& m) {
      WorldMesh::Band(m, corner.Arc(), 0.0f, kKerbHeight, {1.0f, 1.0f});
    });
    // The road the rounding gives back to the corner, on its own piece of ground.
    Add("asphalt", at, [&](Mesh& m) { WorldMesh::Fan(m, corner.Road(), 0.0f, {8.0f, 8.0f}); });
    // The road in front of the curve lies outside the junction's own square, so it needs its own
    // ground, with the top at y 0 like the other road solids.
    const GroundBox ground = corner.RoadBase();
    objects_.Solid(Flat3(ground.centre, -1.0f), {ground.size.x, 1.0f, ground.size.y}, 0.0f,
                   "Grounds");
  } else {
    // Takes the first solid without a check, so a square corner must have at least one.
    const GroundBox box = corner.Solids().front();
    const glm::vec3 base = Flat3(box.centre);
    Add("kerbstone", base, [&](Mesh& m) {
      WorldMesh::Box(m, base, {box.size.x, kKerbHeight, box.size.y}, 0.0f, {1.0f, 1.0f},
                     WorldMesh::kSides);
    });
  }
  for (const GroundBox& box : corner.Solids()) {
    objects_.Solid(Flat3(box.centre), {box.size.x, kKerbHeight, box.size.y}, box.yaw, "Grounds");
  }
}

void CityBuilder::Blocks() {
  const CityMap& map = plan_.Map();
  for (int row = 0; row < grid_.Rows(); ++row) {
    for (int column = 0; column < grid_.Columns(); ++column) {
      const BlockRef ref{column, row};
      auto same = [ref](BlockRef o) { return o.column == ref.column && o.row == ref.row; };
      // Hill blocks are left out here because HillAndTunnel gives them both their surface and
      // their solid.
      bool hill = false;
      for (BlockRef h : plan_.HillBlocks()) {
        hill |= same(h);
      }
      if (hill) {
        continue;
      }
      const GroundRect rect = grid_.BlockRect(ref);
      const char* surface = same(map.square) ? "plaza" : "lawn";
      const glm::vec3 base = Flat3(rect.Centre());
      // Only the top is drawn: the pavements around the block have the same height and hide its
      // sides.
      WorldMesh::Box(At(surface, base), base, {rect.Size().x, kKerbHeight, rect.Size().y}, 0.0f,
                     kPavingTile, WorldMesh::kTop);
      objects_.Solid(base, {rect.Size().x, kKerbHeight, rect.Size().y}, 0.0f, "Grounds");
      if (same(map.park)) {
        // Two paths crossing the lawn.
        const glm::vec3 top = base + glm::vec3(0, kKerbHeight + 0.01f, 0);
        // The paths lie 1 cm above the lawn, so they show over it without sharing its plane.
        Add("plaza", top, [&](Mesh& m) {
          WorldMesh::Flat(m, top, {4.0f, rect.Size().y}, 0.0f, kPavingTile);
        });
        Add("plaza", top, [&](Mesh& m) {
          WorldMesh::Flat(m, top, {rect.Size().x, 4.0f}, 0.0f, kPavingTile);
        });
      }
    }
  }
}

void CityBuilder::Buildings() {
  const char* shops[] = {"shopfront0", "shopfront1", "shopfront2"};
  int shopIndex = 0;
  for (const BuildingPlan& b : plan_.Buildings()) {
    const glm::vec2 size = b.footprint.Size();
    const glm::vec3 base = Flat3(b.footprint.Centre(), kKerbHeight);
    const std::string facade = "facade" + std::to_string(b.facade);
    const glm::vec3 box{size.x, b.height, size.y};
    // Walls and roof are the same box drawn in two calls, because they take different materials.
    // Both go straight into the mesh, so the facade keeps its own tile size.
    WorldMesh::Box(At(facade, base), base, box, 0.0f, WorldPalette::FacadeTile(b.facade),
                   WorldMesh::kSides);
    WorldMesh::Box(At(b.height > 24.0f ? "roof" : "roof_tiles", base), base, box, 0.0f, {4, 4},
                   WorldMesh::kTop);
    // A parapet on taller blocks.
    if (b.height > 16.0f) {
      // A smaller box 3 m high stands in the middle of the roof, covering 60 % of each side. A 20
      // m building gets it on a tiled roof, as the plain roof starts above 24 m.
      const glm::vec3 top = base + glm::vec3(0, b.height, 0);
      Add("roof", top, [&](Mesh& m) {
        WorldMesh::Box(m, top, {size.x * 0.6f, 3.0f, size.y * 0.6f}, 0.0f, {4, 4},
                       WorldMesh::kSides | WorldMesh::kTop);
      });
    }
    if (b.shopfront) {
      // The counter moves only for buildings with a shopfront, so the three fronts take turns
      // however many plain buildings stand between them.
      const char* shop = shops[shopIndex++ % 3];
      // The shopfront wraps the ground floor 6 cm outside the wall. On the same plane as the
      // facade it would flicker.
      WorldMesh::Box(At(shop, base), base, {size.x + 0.12f, 4.2f, size.y + 0.12f}, 0.0f,
                     {7.0f, 4.2f}, WorldMesh::kSides);
      // The awning juts 0.8 m out from the walls. Its underside is drawn because it can be seen
      // from the pavement.
      const glm::vec3 awning = base + glm::vec3(0, 4.2f, 0);
      Add("awning", awning, [&](Mesh& m) {
        WorldMesh::Box(m, awning, {size.x + 1.6f, 0.35f, size.y + 1.6f}, 0.0f, {2, 2},
                       WorldMesh::kSides | WorldMesh::kTop | WorldMesh::kBottom);
      });
    }
    // Only the main body is solid; the shopfront, the awning and the box on the roof have no
    // collision of their own.
    objects_.Solid(base, box, 0.0f, "Untagged");
  }
}

void CityBuilder::Landmarks() {
  for (const LandmarkPlan& landmark : plan_.Landmarks()) {
    const glm::vec2 size = landmark.footprint.Size();
    const glm::vec3 base = Flat3(landmark.footprint.Centre(), kKerbHeight);
    const float slim = std::min(size.x, size.y);
    // The narrower side decides the kind. A 10 by 12 m footprint with a height of 30 m passes 25
    // and becomes a tower: a 24 m shaft, a 9 m stage and a 6 m cap, 39 m in all. The stage thus
    // comes on top of the planned height, while the solid below stops at 30 m.
    if (landmark.height > 2.5f * slim) {
      // A tower: a shaft, a clock stage and a pointed cap.
      Add("stone", base, [&](Mesh& m) {
        WorldMesh::Box(m, base, {size.x, landmark.height * 0.8f, size.y}, 0.0f, {4, 4});
      });
      const glm::vec3 stage = base + glm::vec3(0, landmark.height * 0.8f, 0);
      Add("sign_white", stage, [&](Mesh& m) {
        WorldMesh::Box(m, stage, {size.x * 1.1f, slim * 0.9f, size.y * 1.1f}, 0.0f, {4, 4});
      });
      const glm::vec3 cap = stage + glm::vec3(0, slim * 0.9f, 0);
      Add("roof_tiles", cap, [&](Mesh& m) {
        WorldMesh::Box(m, cap, {size.x * 0.7f, landmark.height * 0.2f, size.y * 0.7f}, 45.0f,
                       {4, 4});
      });
    } else {
      // A hall: a stone body with a portico of columns and a tiled roof.
      Add("stone", base, [&](Mesh& m) {
        WorldMesh::Box(m, base, {size.x, landmark.height, size.y}, 0.0f, {4, 4}, WorldMesh::kSides);
      });
      const glm::vec3 roof = base + glm::vec3(0, landmark.height, 0);
      Add("roof_tiles", roof, [&](Mesh& m) {
        WorldMesh::Box(m, roof, {size.x + 1.0f, 2.5f, size.y + 1.0f}, 0.0f, {4, 4});
      });
      // One column mesh is made and placed six times. The cylinder is centred on its origin, so
      // each copy is raised by half its height, 0.35 of the landmark's.
      const Mesh column = MeshBuilder::Cylinder(0.6f, landmark.height * 0.7f, 10);
      const glm::vec3 front = Flat3(landmark.eventPoint.pose.position - base) * 0.0f;
      (void)front;
      for (int k = 0; k < 6; ++k) {
        // Spreads the columns evenly about the middle, from -5/12 to 5/12. On a 30 m front that
        // puts them 4.5 m apart, the outer ones 11.25 m from the centre.
        const float t = (static_cast<float>(k) + 0.5f) / 6.0f - 0.5f;
        const glm::vec3 toStreet =
            glm::normalize(glm::vec3(landmark.eventPoint.pose.position.x - base.x, 0,
                                     landmark.eventPoint.pose.position.z - base.z));
        // The portico goes on the side nearest the direction of the event point, snapped to an
        // axis. The event point must not lie right over the footprint's centre, as the direction
        // would then have no length to normalise.
        const bool alongX = std::abs(toStreet.z) > std::abs(toStreet.x);
        const glm::vec3 facing = alongX ? glm::vec3(0, 0, glm::sign(toStreet.z))
                                        : glm::vec3(glm::sign(toStreet.x), 0, 0);
        const float depth = alongX ? size.y : size.x;
        const float width = alongX ? size.x : size.y;
        const glm::vec3 across = alongX ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        const glm::vec3 at = base + facing * (depth / 2 + 1.5f) + across * (t * width * 0.9f) +
                             glm::vec3(0, landmark.height * 0.35f, 0);
        Add("stone", at,
            [&](Mesh& m) { WorldMesh::Placed(m, column, WorldMesh::PoseMatrix(at, 0.0f)); });
      }
    }
    objects_.Solid(base, {size.x, landmark.height, size.y}, 0.0f, "Untagged");
  }
}

// Draws a fountain in the middle of the square and a row of trees along two of its edges. The
// cylinders are centred on their origins, so each is raised by half its height to stand on the
// paving.
void CityBuilder::Square() {
  const GroundRect rect = grid_.BlockRect(plan_.Map().square);
  const glm::vec3 c = Flat3(rect.Centre(), kKerbHeight);
  const Mesh basin = MeshBuilder::Cylinder(7.0f, 0.7f, 28);
  const Mesh water = MeshBuilder::Cylinder(6.4f, 0.1f, 28);
  const Mesh column = MeshBuilder::Cylinder(0.8f, 4.0f, 12);
  Add("stone", c, [&](Mesh& m) {
    WorldMesh::Placed(m, basin, WorldMesh::PoseMatrix(c + glm::vec3(0, 0.35f, 0), 0));
  });
  Add("shelter_glass", c, [&](Mesh& m) {
    WorldMesh::Placed(m, water, WorldMesh::PoseMatrix(c + glm::vec3(0, 0.62f, 0), 0));
  });
  Add("stone", c, [&](Mesh& m) {
    WorldMesh::Placed(m, column, WorldMesh::PoseMatrix(c + glm::vec3(0, 2.0f, 0), 0));
  });
  // A square solid as wide as the basin and as high as its rim. Its corners stick out past the
  // round stone, and the column above the rim has no solid.
  objects_.Solid(c, {14.0f, 0.7f, 14.0f}, 0.0f, "Untagged");
  // Rows of trees round the square's edge.
  const Mesh trunk = MeshBuilder::Cylinder(0.2f, 3.0f, 6);
  const Mesh crown = MeshBuilder::Sphere(2.4f, 8, 6);
  // Trees stand 16 m apart, 6 m inside the edges at low and high z. An 80 m square gets five in
  // each row, at 8, 24, 40, 56 and 72 m. They are drawn only, without solids.
  for (float x = rect.min.x + 8; x < rect.max.x - 4; x += 16.0f) {
    for (float z : {rect.min.y + 6.0f, rect.max.y - 6.0f}) {
      const glm::vec3 p{x, kKerbHeight, z};
      Add("bark", p, [&](Mesh& m) {
        WorldMesh::Placed(m, trunk, WorldMesh::PoseMatrix(p + glm::vec3(0, 1.5f, 0), 0));
      });
      Add("leaves_light", p, [&](Mesh& m) {
        WorldMesh::Placed(m, crown,
                          WorldMesh::PoseMatrix(p + glm::vec3(0, 4.6f, 0), 0, {1.0f, 1.2f, 1.0f}));
      });
    }
  }
}

void CityBuilder::FuelStation() {
  const GroundRect rect = grid_.BlockRect(plan_.Map().fuelStation);
  // The forecourt along the block's south side, open to the street.
  const glm::vec2 c{rect.Centre().x, rect.min.y + 11.0f};
  const glm::vec3 base = Flat3(c, kKerbHeight);
  // The asphalt is 20 m deep about a centre 11 m into the block, so it covers 1 to 21 m from the
  // south edge. It lies 1 cm over the lawn already drawn there.
  Add("asphalt", base, [&](Mesh& m) {
    WorldMesh::Flat(m, base + glm::vec3(0, 0.01f, 0), {rect.Size().x - 8, 20.0f}, 0.0f, {8, 8});
  });
  // The canopy's underside is at 5.2 m, the height of the posts below, so the posts just meet it.
  const glm::vec3 roof = base + glm::vec3(0, 5.2f, 0);
  Add("sign_white", roof, [&](Mesh& m) {
    WorldMesh::Box(m, roof, {34.0f, 0.9f, 14.0f}, 0.0f, {2, 2});
  });
  Add("sign_red", roof, [&](Mesh& m) {
    WorldMesh::Box(m, roof + glm::vec3(0, 0.9f, 0), {34.2f, 0.3f, 14.2f}, 0.0f, {2, 2});
  });
  for (float x : {-14.0f, 14.0f}) {
    for (float z : {-5.0f, 5.0f}) {
      const glm::vec3 post = base + glm::vec3(x, 0, z);
      Add("lamp_post", post, [&](Mesh& m) {
        WorldMesh::Box(m, post, {0.4f, 5.2f, 0.4f}, 0.0f, {1, 1});
      });
    }
  }
  for (float x : {-9.0f, 0.0f, 9.0f}) {
    const glm::vec3 island = base + glm::vec3(x, 0, 0);
    Add("kerbstone", island, [&](Mesh& m) {
      WorldMesh::Box(m, island, {1.4f, 0.2f, 6.0f}, 0.0f, {1, 1});
    });
    for (float z : {-1.5f, 1.5f}) {
      const glm::vec3 pump = island + glm::vec3(0, 0.2f, z);
      Add("sign_red", pump, [&](Mesh& m) {
        WorldMesh::Box(m, pump, {0.8f, 1.8f, 0.6f}, 0.0f, {1, 1});
      });
    }
    // One solid covers an island and its two pumps: 0.2 m of kerb and 1.8 m of pump give the 2 m
    // height. The canopy's posts have none.
    objects_.Solid(island, {1.4f, 2.0f, 6.0f}, 0.0f, "Untagged");
  }
  // Its centre is 26 m into the block, so with a depth of 8 m the kiosk starts at 22 m, a metre
  // behind the forecourt.
  const glm::vec3 kiosk = base + glm::vec3(0, 0, 15.0f);
  Add("shopfront2", kiosk, [&](Mesh& m) {
    WorldMesh::Box(m, kiosk, {22.0f, 4.0f, 8.0f}, 0.0f, {3.0f, 4.0f}, WorldMesh::kSides);
  });
  Add("roof", kiosk, [&](Mesh& m) {
    WorldMesh::Box(m, kiosk, {22.0f, 4.0f, 8.0f}, 0.0f, {4, 4}, WorldMesh::kTop);
  });
  objects_.Solid(kiosk, {22.0f, 4.0f, 8.0f}, 0.0f, "Untagged");
  // The price pylon at the corner.
  const glm::vec3 pylon = Flat3({rect.min.x + 3.0f, rect.min.y + 2.0f}, kKerbHeight);
  Add("sign_red", pylon, [&](Mesh& m) {
    WorldMesh::Box(m, pylon, {2.2f, 8.0f, 0.5f}, 0.0f, {1, 1});
  });
  // The white panel is 6 cm thicker than the pylon, so it stands 3 cm proud at front and back, and
  // 20 cm narrower, which leaves a red edge on both sides.
  Add("sign_white", pylon, [&](Mesh& m) {
    WorldMesh::Box(m, pylon + glm::vec3(0, 5.0f, 0), {2.0f, 2.4f, 0.56f}, 0.0f, {1, 1});
  });
  // Two lit areas facing down, 10 cm under the canopy and 12 m either side of its middle. They
  // join the lights WorldInfo got at the start of Build.
  for (float x : {-12.0f, 12.0f}) {
    info_.lights.litAreas.push_back(
        {roof - glm::vec3(-x, 0.1f, 0), {0, -1, 0}, {10.0f, 12.0f}, true});
  }
}

void CityBuilder::HillAndTunnel() {
  const TunnelPlan& tunnel = plan_.Tunnel();
  // The passage takes in the pavements as well as the road, so the walls stand outside both.
  const float half = grid_.HalfWidth(tunnel.street) + plan_.Map().pavementWidth;
  const float yaw = grid_.Yaw(tunnel.street, 1);
  const float length = tunnel.end - tunnel.start;
  const float mid = (tunnel.start + tunnel.end) / 2.0f;
  const float wall = 0.8f;
  // The walls reach the top of the ceiling slab, which is 0.8 m thick and starts at the clear
  // height. The hill starts from this height too.
  const float top = tunnel.clearHeight + 0.8f;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 base = grid_.StreetPoint(tunnel.street, mid, side * (half + wall / 2));
    Add("tunnel_tiles", base, [&](Mesh& m) {
      WorldMesh::Box(m, base, {wall, top, length}, yaw, {3.0f, 3.0f});
    });
    objects_.Solid(base, {wall, top, length}, yaw, "Untagged");
  }
  const glm::vec3 ceiling =
      grid_.StreetPoint(tunnel.street, mid, 0.0f) + glm::vec3(0, tunnel.clearHeight, 0);
  Add("concrete", ceiling, [&](Mesh& m) {
    WorldMesh::Box(m, ceiling, {2 * (half + wall), 0.8f, length}, yaw, {4, 4});
  });
  // Solid, so nothing goes through the roof. Tagged as ground, which no collision counts; the
  // light bake keeps it as a roof over the road, dark under it but for the tunnel's own lamps.
  objects_.Solid(ceiling, {2 * (half + wall), 0.8f, length}, yaw, kRoofTag);
  // Portal headers over both mouths.
  for (float end : {tunnel.start, tunnel.end}) {
    // The header hangs 0.6 m below the ceiling, so the opening at each mouth is that much lower
    // than the tunnel inside.
    const glm::vec3 p =
        grid_.StreetPoint(tunnel.street, end, 0.0f) + glm::vec3(0, tunnel.clearHeight - 0.6f, 0);
    Add("concrete", p, [&](Mesh& m) {
      WorldMesh::Box(m, p, {2 * (half + wall) + 1.0f, 2.4f, 1.2f}, yaw, {2, 2});
    });
    objects_.Solid(p, {2 * (half + wall) + 1.0f, 2.4f, 1.2f}, yaw, kRoofTag);
  }
  // Light strips down the ceiling.
  for (float s = tunnel.start + 6.0f; s < tunnel.end - 4.0f; s += 15.0f) {
    const glm::vec3 road = grid_.StreetPoint(tunnel.street, s, 0.0f);
    // The strip is 12 cm thick and placed by its bottom, so its top touches the ceiling.
    const glm::vec3 p = road + glm::vec3(0, tunnel.clearHeight - 0.12f, 0);
    Add("tunnel_lamp", p, [&](Mesh& m) { WorldMesh::Box(m, p, {3.0f, 0.12f, 0.5f}, yaw, {1, 1}); });
    // A lamp is recorded as the road point and the light above it, like the plan's street lamps.
    // Lamps() draws from the plan and not from this list, so no post appears in the tunnel.
    info_.lights.lamps.push_back({road, p});
  }
  // The hill: grass rising from the tunnel's roof over the neighbouring blocks.
  const float peak = 26.0f;
  for (BlockRef block : plan_.HillBlocks()) {
    const GroundRect rect = grid_.BlockRect(block);
    const glm::vec2 centreLine = glm::vec2(grid_.StreetPoint(tunnel.street, mid, 0).x,
                                           grid_.StreetPoint(tunnel.street, mid, 0).z);
    const bool alongX = grid_.StreetAt(tunnel.street).runs == StreetAxis::X;
    const int n = 24;
    Mesh& mesh = At("hill", Flat3(rect.Centre()));
    // The mesh may already hold vertices from an earlier block, so this block's indices must count
    // from here.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    // Height at a ground point. Across the street, t goes from 0 at the tunnel's outer wall
    // towards 1 at the far edge: the first term falls from the roof height, and the sine adds up
    // to 26 m at halfway. With a roof at 6 m the middle is 3 + 26 = 29 m high. Along the street, a
    // smooth ramp over 30 m brings both ends down to kerb height; 15 m in, it gives half.
    auto height = [&](glm::vec2 p) {
      const float across = alongX ? std::abs(p.y - centreLine.y) : std::abs(p.x - centreLine.x);
      const float span = alongX ? rect.Size().y : rect.Size().x;
      const float t = std::clamp((across - half - wall) / (span + 2.0f), 0.0f, 1.0f);
      const float along = alongX ? p.x : p.y;
      const float a0 = alongX ? rect.min.x : rect.min.y;
      const float a1 = alongX ? rect.max.x : rect.max.y;
      const float ends = std::clamp(std::min(along - a0, a1 - along) / 30.0f, 0.0f, 1.0f);
      const float shape = top * (1.0f - t) + peak * std::sin(glm::pi<float>() * t);
      return kKerbHeight + shape * ends * ends * (3.0f - 2.0f * ends);
    };
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j) {
        const glm::vec2 p = glm::mix(rect.min, rect.max, glm::vec2(i, j) / static_cast<float>(n));
        const float e = 1.0f;
        // The normal comes from the height 1 m to either side in x and z. Height clamps its
        // inputs, so samples just outside the block still give usable values.
        const glm::vec3 normal = glm::normalize(
            glm::vec3(height(p - glm::vec2(e, 0)) - height(p + glm::vec2(e, 0)), 2.0f * e,
                      height(p - glm::vec2(0, e)) - height(p + glm::vec2(0, e))));
        // Vertices go in directly, so positions, normals and uvs must each get one entry per grid
        // point to stay in step: 25 by 25, or 625 a block.
        mesh.positions.push_back({p.x, height(p), p.y});
        mesh.normals.push_back(normal);
        mesh.uvs.push_back(p / 6.0f);
      }
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Points are stored with j running fastest, so the next j is one index on and the next i
        // is 25 on. Each cell gives two triangles, 1152 for a block.
        const auto a = first + static_cast<std::uint32_t>(i * (n + 1) + j);
        const auto b = a + static_cast<std::uint32_t>(n + 1);
        // Counter-clockwise from above in this frame: a, a+1, b+1 faces up.
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
      }
    }
    // The solid is a flat box 0.65 m high over the whole block; the slope itself has no collision.
    objects_.Solid(Flat3(rect.Centre()), {rect.Size().x, kKerbHeight + 0.5f, rect.Size().y}, 0.0f,
                   "Grounds");
  }
}

void CityBuilder::Lamps() {
  const Mesh post = MeshBuilder::Cylinder(0.09f, 7.6f, 6);
  // The plan's list is read here, not WorldInfo's, which by now holds the tunnel lamps as well.
  for (const LampPlan& lamp : plan_.Lights().lamps) {
    const glm::vec3 base = lamp.base + glm::vec3(0, kKerbHeight, 0);
    Add("lamp_post", base, [&](Mesh& m) {
      WorldMesh::Placed(m, post, WorldMesh::PoseMatrix(base + glm::vec3(0, 3.8f, 0), 0.0f));
    });
    // The arm is the level part of the way from base to head. Its yaw follows the same rule as
    // Forward: an arm pointing along +x gives 90 degrees.
    const glm::vec3 arm = (lamp.head - lamp.base) * glm::vec3(1, 0, 1);
    const float yaw = glm::degrees(std::atan2(arm.x, arm.z));
    const glm::vec3 armBase = base + arm * 0.5f + glm::vec3(0, 7.45f, 0);
    Add("lamp_post", base, [&](Mesh& m) {
      WorldMesh::Box(m, armBase, {0.08f, 0.08f, glm::length(arm)}, yaw, {1, 1});
    });
    // The lamp head hangs with its top at the planned point, raised by the kerb. Post, arm and
    // head all use the base as their position, so a lamp isn't split between chunks.
    Add("lamp_head", base, [&](Mesh& m) {
      WorldMesh::Box(m, lamp.head + glm::vec3(0, kKerbHeight - 0.18f, 0), {0.35f, 0.18f, 0.7f}, yaw,
                     {1, 1});
    });
  }
}

void CityBuilder::Trees() {
  const Mesh trunk = MeshBuilder::Cylinder(0.18f, 1.0f, 6);
  const Mesh crown = MeshBuilder::Sphere(1.0f, 8, 6);
  int k = 0;
  for (const TreePlan& tree : plan_.Trees()) {
    const glm::vec3 base = tree.base + glm::vec3(0, kKerbHeight, 0);
    // The trunk mesh is 1 m high and the crown has a radius of 1 m, so scaling gives each tree its
    // size. For a height of 8 and a crown of 3, the trunk is 5 m and the crown's centre is at 7.4
    // m. Its lower end, at 3.95 m, hides the trunk's top. The planned height must be greater than
    // the crown.
    const float trunkHeight = tree.height - tree.crown;
    Add("bark", base, [&](Mesh& m) {
      WorldMesh::Placed(m, trunk,
                        WorldMesh::PoseMatrix(base + glm::vec3(0, trunkHeight / 2, 0), 0.0f,
                                              {1.0f, trunkHeight, 1.0f}));
    });
    // The running count gives every third tree the lighter leaves and turns each crown 37 degrees
    // more than the last, so copies of one mesh look less alike.
    ++k;
    WorldMesh::Placed(At(k % 3 == 0 ? "leaves_light" : "leaves", base), crown,
                      WorldMesh::PoseMatrix(base + glm::vec3(0, trunkHeight + tree.crown * 0.8f, 0),
                                            static_cast<float>(k * 37),
                                            {tree.crown, tree.crown * 1.15f, tree.crown}));
  }
}

void CityBuilder::LimitDigits(Mesh& into, const glm::mat4& facing, int limit) {
  // The face's front stands 35 mm proud of the sign's centre; the digits just in front of it.
  // Seen from the road the sign's own x runs to the left, so the strokes are mirrored onto it.
  constexpr float kProud = 0.04f;
  for (const SignDigits::Stroke& stroke : SignDigits::Strokes(limit, kSignRadius)) {
    const glm::vec2 low = stroke.centre - stroke.size / 2.0f;
    const glm::vec2 high = stroke.centre + stroke.size / 2.0f;
    // Takes a point of the digit drawing to the world. Negating x swaps left and right, so the
    // quad below starts at high.x; starting at low.x would reverse its winding and turn the
    // digit's face away.
    auto p = [&](float x, float y) { return glm::vec3(facing * glm::vec4(-x, y, kProud, 1.0f)); };
    WorldMesh::Quad(into, p(high.x, low.y), p(low.x, low.y), p(low.x, high.y), p(high.x, high.y));
  }
}

void CityBuilder::StreetSigns() {
  SceneObject& group = objects_.Group("StreetSigns");
  // Fourteen sides keep a sign's 45 cm disc round to about a centimetre.
  const Mesh disc = MeshBuilder::Cylinder(kSignRadius + 0.09f, 0.04f, 14);
  const Mesh face = MeshBuilder::Cylinder(kSignRadius, 0.05f, 14);
  const float pw = plan_.Map().pavementWidth;
  for (const StreetSegment& segment : grid_.Segments()) {
    const Street& street = grid_.StreetAt(segment.street);
    for (int direction : {1, -1}) {
      // Each direction has its sign 3 m after the junction it has just left, so drivers meet it as
      // they enter the segment. The lateral offset takes the direction's sign, which puts the post
      // on their own side, 0.6 m in from the pavement's outer edge.
      const float along = direction > 0 ? segment.start + 3.0f : segment.end - 3.0f;
      const float yaw = grid_.Yaw(segment.street, direction);
      const glm::vec3 base = grid_.StreetPoint(segment.street, along,
                                               static_cast<float>(direction) *
                                                   (grid_.HalfWidth(segment.street) + pw - 0.6f)) +
                             glm::vec3(0, kKerbHeight, 0);
      Add("lamp_post", base, [&](Mesh& m) {
        WorldMesh::Box(m, base, {0.08f, 3.2f, 0.08f}, yaw, {1, 1});
      });
      // Facing oncoming drivers: a round limit sign over a blue name plate.
      const glm::mat4 facing = WorldMesh::PoseMatrix(base + glm::vec3(0, 2.9f, 0), yaw + 180.0f);
      // A cylinder's axis is y. This turn lays the axis along the sign's z, so the flat end looks
      // at the driver.
      const glm::mat4 upright = facing * glm::mat4(glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1),
                                                             glm::vec3(0, -1, 0)));
      Add("sign_red", base, [&](Mesh& m) { WorldMesh::Placed(m, disc, upright); });
      // The white disc is 9 cm smaller in radius, which leaves the red rim. Its shift along the
      // cylinder's axis becomes 1 cm towards the driver after the turn, so it shows in front of
      // the red.
      Add("sign_white", base, [&](Mesh& m) {
        WorldMesh::Placed(m, face, upright * WorldMesh::PoseMatrix({0, 0.01f, 0}, 0.0f));
      });
      Add("sign_black", base, [&](Mesh& m) { LimitDigits(m, facing, street.speedLimit); });
      Add("sign_blue", base, [&](Mesh& m) {
        WorldMesh::Box(m, base + glm::vec3(0, 2.0f, 0), {1.3f, 0.35f, 0.04f}, yaw, {1, 1});
      });
      // The name holds the street, the segment's index and the direction, so both signs of a
      // segment have different names. The marker looks the same way as the sign, against the
      // traffic.
      SceneObject& sign =
          objects_.Marker(group,
                          "Sign_" + std::to_string(segment.street) + "_" +
                              std::to_string(segment.index) + (direction > 0 ? "+" : "-"),
                          {base, yaw + 180.0f});
      auto& data = sign.AddComponent<StreetSign>();
      data.street = street.name;
      data.speedLimit = street.speedLimit;
    }
  }
}

void CityBuilder::Stations() {
  SceneObject& group = objects_.Group("Stations");
  auto marker = Glow("bay_glow", {1.0f, 0.75f, 0.1f});
  const Mesh post = MeshBuilder::Cylinder(0.06f, 2.6f, 6);
  for (const StationPlan& station : plan_.Stations()) {
    const float yaw = station.stop.yaw;
    const glm::vec3 f = Forward(yaw);
    const glm::vec3 r = RightOf(yaw);
    // The shelter: a roof on posts, a glass back and a bench.
    const glm::vec3 s = station.shelter.position + glm::vec3(0, kKerbHeight, 0);
    Add("shelter_frame", s, [&](Mesh& m) {
      WorldMesh::Box(m, s + glm::vec3(0, 2.5f, 0), {1.8f, 0.12f, 5.0f}, yaw, {1, 1});
    });
    // Four posts, two on each side of the shelter. They are 2.6 m long about a middle at 1.25 m,
    // so their feet sink 5 cm into the pavement and their tops end inside the roof.
    for (float a : {-2.4f, 2.4f}) {
      Add("shelter_frame", s, [&](Mesh& m) {
        WorldMesh::Placed(m, post,
                          WorldMesh::PoseMatrix(s + f * a + r * 0.7f + glm::vec3(0, 1.25f, 0), 0));
      });
      Add("shelter_frame", s, [&](Mesh& m) {
        WorldMesh::Placed(m, post,
                          WorldMesh::PoseMatrix(s + f * a - r * 0.7f + glm::vec3(0, 1.25f, 0), 0));
      });
    }
    Add("shelter_glass", s, [&](Mesh& m) {
      WorldMesh::Box(m, s + r * 0.75f + glm::vec3(0, 0.2f, 0), {0.05f, 2.2f, 4.8f}, yaw, {1, 1});
    });
    Add("shelter_frame", s, [&](Mesh& m) {
      WorldMesh::Box(m, s + r * 0.35f + glm::vec3(0, 0.45f, 0), {0.45f, 0.06f, 3.4f}, yaw, {1, 1});
    });
    // Only the back wall is solid; the posts, the bench and the roof can be passed through.
    objects_.Solid(s + r * 0.75f, {0.1f, 2.5f, 5.0f}, yaw, "Untagged");
    // The stop sign: a pole with a blue plate and a yellow disc.
    const glm::vec3 g = station.sign.position + glm::vec3(0, kKerbHeight, 0);
    Add("lamp_post", g, [&](Mesh& m) { WorldMesh::Box(m, g, {0.08f, 3.0f, 0.08f}, yaw, {1, 1}); });
    Add("sign_blue", g, [&](Mesh& m) {
      WorldMesh::Box(m, g + glm::vec3(0, 2.2f, 0), {0.05f, 0.8f, 0.6f}, yaw, {1, 1});
    });
    Add("paint_yellow", g, [&](Mesh& m) {
      WorldMesh::Box(m, g + glm::vec3(0, 2.35f, 0), {0.07f, 0.4f, 0.4f}, yaw, {1, 1});
    });
    // The shelter's light has the size of the glass and faces left of the stop's heading, towards
    // the road.
    info_.lights.litAreas.push_back(
        {s + r * 0.7f + glm::vec3(0, 1.2f, 0), -r, {4.8f, 2.2f}, false});

    // The station object at the perfect stop pose; the pick-and-drop controller wakes it.
    SceneObject& object = objects_.Trigger(group, "Station_" + station.id, "BusStation",
                                           station.stop, station.triggerSize);
    // The trigger's box is moved off the object's origin, because the origin must stay at the stop
    // pose. The component is used unchecked, so Trigger has to have added one.
    object.GetComponent<BoxCollider>()->center = station.triggerCentre;
    auto& site = object.AddComponent<StationSite>();
    site.id = station.id;
    site.name = station.name;
    // Spots and paths share an index: site.paths[k] belongs to site.spots[k]. The plan must hold
    // at least as many paths as spots.
    for (std::size_t k = 0; k < station.spots.size(); ++k) {
      const std::string prefix = station.id + "_";
      SceneObject& spot = objects_.Marker(
          object, prefix + "Spot_" + std::to_string(k),
          {station.spots[k].position + glm::vec3(0, kKerbHeight, 0), station.spots[k].yaw});
      site.spots.push_back(&spot.GetTransform());
      SceneObject& path = objects_.Marker(object, prefix + "Path_" + std::to_string(k),
                                          {station.spots[k].position, yaw});
      std::vector<Transform*> points;
      for (std::size_t w = 0; w < station.paths[k].size(); ++w) {
        // A path's last point is on the road and the others are on the pavement, so whoever
        // follows it steps down at the end. A path with one point has it at road level.
        const float lift = w + 1 == station.paths[k].size() ? 0.0f : kKerbHeight;
        SceneObject& point =
            objects_.Marker(path, prefix + "Path_" + std::to_string(k) + "_" + std::to_string(w),
                            {station.paths[k][w] + glm::vec3(0, lift, 0), yaw});
        points.push_back(&point.GetTransform());
      }
      site.paths.push_back(points);
    }
    // A glowing outline of the bay, shown while the station is lit.
    SceneObject& glow = scene_.CreateObject(station.id + "_Marker", &object);
    auto outline = std::make_shared<Mesh>();
    const float w = plan_.Map().laneWidth;
    const float l = station.bayLength;
    for (float side : {-1.0f, 1.0f}) {
      // The outline is a child of the station, so it is built about the origin in the station's
      // own axes. Each pass adds one long side and one end.
      WorldMesh::Box(*outline, {side * w / 2, 0.02f, 0}, {0.25f, 0.05f, l}, 0.0f, {1, 1});
      WorldMesh::Box(*outline, {0, 0.02f, side * l / 2}, {w, 0.05f, 0.25f}, 0.0f, {1, 1});
    }
    outline->MarkChanged();
    glow.AddComponent<MeshRenderer>(outline, marker).castShadows = false;
    // Switched off last, once the station is complete. Its spots, paths and glow are children and
    // go off with it; the shelter and the sign are in the static meshes and stay in view.
    object.SetActive(false);
    info_.stations.push_back(&object);
  }
}

void CityBuilder::Signals() {
  SceneObject& group = objects_.Group("Junctions");
  auto red = Glow("signal_red", {1.0f, 0.12f, 0.08f});
  auto yellow = Glow("signal_yellow", {1.0f, 0.72f, 0.05f});
  auto green = Glow("signal_green", {0.1f, 1.0f, 0.35f});
  auto lens = std::make_shared<Mesh>(MeshBuilder::Sphere(0.13f, 8, 6));
  const Mesh pole = MeshBuilder::Cylinder(0.08f, 1.0f, 6);
  // Makes one lens as a child of its head, all sharing one sphere mesh. Whether a lens is lit is
  // whether its object is active, so changing a light needs no change of material.
  auto lamp = [&](SceneObject& head, const std::string& name, glm::vec3 local,
                  const std::shared_ptr<Material>& material, bool on) {
    SceneObject& object = scene_.CreateObject(head.Name() + "_" + name, &head);
    object.GetTransform().localPosition = local;
    object.AddComponent<MeshRenderer>(lens, material).castShadows = false;
    object.SetActive(on);
  };
  // Draws the fixed part of a signal into the static meshes: a 1 m pole stretched to the given
  // height, with the box standing on its top.
  auto housing = [&](const Pose& pose, float height, glm::vec3 size) {
    const glm::vec3 base = pose.position + glm::vec3(0, kKerbHeight, 0);
    WorldMesh::Placed(
        At("lamp_post", base), pole,
        WorldMesh::PoseMatrix(base + glm::vec3(0, height / 2, 0), 0, {1.0f, height, 1.0f}));
    Add("signal_housing", base, [&](Mesh& m) {
      WorldMesh::Box(m, base + glm::vec3(0, height, 0), size, pose.yaw, {1, 1});
    });
  };
  for (const SignalJunctionPlan& junction : plan_.SignalJunctions()) {
    SceneObject& site = objects_.Group(junction.name, &group);
    const Junction& j = grid_.Junctions()[static_cast<std::size_t>(junction.junction)];
    site.GetTransform().SetPosition(Flat3(j.centre));
    auto& control = site.AddComponent<SignalJunctionSite>();
    control.control = junction.control;
    for (std::size_t a = 0; a < junction.approaches.size(); ++a) {
      const SignalApproachPlan& approach = junction.approaches[a];
      const std::string prefix = junction.name + "_" + std::to_string(a);
      SignalLine line;
      line.forwardFlow = approach.forwardFlow;
      // Up axis against the traffic held; forward axis up.
      const glm::vec3 up = -approach.heading;
      // Builds a frame of three right-angled axes. For a heading of +z, up is -z and right is +x,
      // and the third axis is the world's up. The heading must be level and of unit length for
      // this to be a rotation.
      const glm::vec3 right = glm::cross(up, glm::vec3(0, 1, 0));
      const glm::quat rotation = glm::quat_cast(glm::mat3(right, up, glm::vec3(0, 1, 0)));
      // Two triggers fill the same volume, and their tags tell them apart. Each has its own
      // TrafficSignal, and the line keeps a pointer to both.
      for (const char* kind : {"Signal", "SignalEnemy"}) {
        SceneObject& trigger = scene_.CreateObject(prefix + "_" + kind, &site);
        trigger.SetTag(kind);
        trigger.GetTransform().SetPosition(approach.triggerCentre);
        trigger.GetTransform().SetRotation(rotation);
        // The frame's y runs along the road and its z points up, so the planned length and height
        // change places here.
        trigger.AddComponent<BoxCollider>(
            glm::vec3(approach.triggerSize.x, approach.triggerSize.z, approach.triggerSize.y),
            glm::vec3(0.0f), true);
        auto& signal = trigger.AddComponent<TrafficSignal>();
        signal.IsRed = true;
        (std::string(kind) == "Signal" ? line.signal : line.signalForTraffic) = &signal;
      }
      // The car head at the stop line, facing the drivers it holds.
      housing(approach.carHead, 3.2f, {0.36f, 1.05f, 0.3f});
      // The marker sits at the foot of the housing drawn just before, so the lens offsets are
      // heights inside that box. Red is lit first, to match the triggers, which start with IsRed
      // set.
      SceneObject& head = objects_.Marker(
          site, prefix + "_CarHead",
          {approach.carHead.position + glm::vec3(0, kKerbHeight + 3.2f, 0), approach.carHead.yaw});
      lamp(head, "red", {0, 0.85f, 0.17f}, red, true);
      lamp(head, "yellow", {0, 0.52f, 0.17f}, yellow, false);
      lamp(head, "green", {0, 0.19f, 0.17f}, green, false);
      line.carHead = &head;
      for (std::size_t p = 0; p < approach.pedestrianHeads.size(); ++p) {
        const Pose& pose = approach.pedestrianHeads[p];
        housing(pose, 2.3f, {0.3f, 0.7f, 0.25f});
        SceneObject& walk =
            objects_.Marker(site, prefix + "_PedHead_" + std::to_string(p),
                            {pose.position + glm::vec3(0, kKerbHeight + 2.3f, 0), pose.yaw});
        lamp(walk, "red", {0, 0.5f, 0.14f}, red, true);
        lamp(walk, "green", {0, 0.18f, 0.14f}, green, false);
        line.pedestrianHeads.push_back(&walk);
      }
      line.crossing = &objects_.Trigger(site, prefix + "_Crossing", "Untagged", approach.zebra,
                                        approach.zebraSize);
      line.crossingKerbRadius = approach.zebraKerbRadius;
      line.crossingCornerAhead = approach.zebraCornerAhead;
      // The line is copied into the list, so it must be complete here; later changes to the local
      // one wouldn't reach the site.
      control.lines.push_back(line);
    }
  }
}

void CityBuilder::Markers() {
  objects_.Marker(root_, "FreeRunSpawnPoint", plan_.FreeRun());
  SceneObject& levels = objects_.Group("LevelsPositions");
  // Level names count from 1 while the plan's list counts from 0, so the first entry becomes
  // Level_1.
  for (std::size_t i = 0; i < plan_.Levels().size(); ++i) {
    objects_.Marker(levels, "Level_" + std::to_string(i + 1), plan_.Levels()[i]);
  }
  SceneObject& landmarks = objects_.Group("Landmarks");
  for (const LandmarkPlan& landmark : plan_.Landmarks()) {
    objects_.Trigger(landmarks, landmark.eventPoint.name, "EventPoint", landmark.eventPoint.pose,
                     landmark.eventPoint.size);
  }
  SceneObject& tunnels = objects_.Group("Tunnels");
  for (const VolumePlan& entry : plan_.Tunnel().entries) {
    objects_.Trigger(tunnels, entry.name, "TunnelIn", entry.pose, entry.size);
  }
  SceneObject& views = objects_.Group("Viewpoints");
  for (const Viewpoint& view : plan_.Viewpoints()) {
    // The eye and the target must differ, or there is no direction to normalise. The view must not
    // be straight up or down either, where the up vector gives no sideways axis.
    const glm::vec3 d = glm::normalize(view.target - view.eye);
    SceneObject& v = scene_.CreateObject("View_" + view.name, &views);
    v.GetTransform().SetPosition(view.eye);
    v.GetTransform().SetRotation(glm::quatLookAtLH(d, glm::vec3(0, 1, 0)));
  }
}

// The plan and the builder live only for this call. The object returned was created by the scene,
// so the reference doesn't depend on either. One seed goes to both the plan and the palette, which
// ties the layout and the materials to the same number.
SceneObject& BuildCity(Scene& scene, const std::filesystem::path& contentDir, std::uint32_t seed) {
  const CityPlan plan(CityMap::Load(contentDir), seed);
  return CityBuilder(scene, plan, seed).Build();
}

} // namespace citybus
