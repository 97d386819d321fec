/*
 * Turns a finished highway plan into visible geometry, colliders, triggers and markers. Visible
 * pieces are appended to shared meshes in the sink, chosen by material and place, while colliders
 * and triggers go straight to the scene through the objects helper. Build runs the steps, records
 * lanes, lamps and viewpoints in the world info, and emits the sink once the geometry is complete.
 * The plan works in metres along the loop and metres sideways from its centre line, so the steps
 * place most pieces by asking it for a point and a heading.
 */
#include "world/HighwayBuilder.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshBuilder.h"
#include "world/WorldInfo.h"
#include "world/WorldMesh.h"
#include "world/Worlds.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {
namespace {

constexpr float kStep = 10.0f;
// Tunnel roofs: solid, and no collision the bus counts; the light bake sees them hang over the
// road.
constexpr const char* kRoofTag = "Grounds";

// Yaw in degrees about the vertical axis, measured from +Z towards +X: heading (0, 0, 1) gives 0
// and (1, 0, 0) gives 90.
float YawOf(const glm::vec3& heading) {
  return glm::degrees(std::atan2(heading.x, heading.z));
}

// Repeatable value in [0, 1): the low 24 bits are divided by 2^24, so 1 is never reached. The salt
// gives one index several separate draws.
float Hash(std::uint32_t seed, int i, int salt) {
  std::uint32_t h = seed * 2654435761u ^ (static_cast<std::uint32_t>(i) * 40503u +
                                          977u * static_cast<std::uint32_t>(salt));
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

} // namespace

// The plan is held by reference and must outlive the builder. Members initialise in the order they
// are declared, and root_ has to come before info_ and objects_, which are made from it.
HighwayBuilder::HighwayBuilder(Scene& scene, const HighwayPlan& plan, std::uint32_t seed)
    : scene_(scene), plan_(plan), seed_(seed), root_(scene.CreateObject("Highway")),
      info_(root_.AddComponent<WorldInfo>()), objects_(scene, root_), palette_(seed) {}

void HighwayBuilder::Add(const std::string& material, const glm::vec3& where,
                         const std::function<void(Mesh&)>& add) {
  const WorldPalette::Entry& entry = palette_.Get(material);
  Mesh& mesh = sink_.At(entry.kind, entry.material, where);
  // Remembers where this piece starts, because the mesh may already hold other pieces of the same
  // batch. Only uvs from here on are overwritten, which relies on the callback appending and on
  // uvs staying parallel to positions.
  const std::size_t first = mesh.positions.size();
  add(mesh);
  if (entry.swatch) {
    std::fill(mesh.uvs.begin() + static_cast<std::ptrdiff_t>(first), mesh.uvs.end(), *entry.swatch);
  }
}

Mesh& HighwayBuilder::At(const std::string& material, const glm::vec3& where) {
  const WorldPalette::Entry& entry = palette_.Get(material);
  return sink_.At(entry.kind, entry.material, where);
}

void HighwayBuilder::Strip(const std::string& material, float from, float to, float lift,
                           float alongFrom, float alongTo, float step, glm::vec2 tile) {
  // The 1 cm tolerance stops float rounding from adding a sliver at the end. The last piece is cut
  // to alongTo: from 0 to 25 in steps of 10 gives pieces of 10, 10 and 5 m. When alongTo is the
  // loop's length, the plan wraps it to 0 and the strip closes on itself.
  for (float s = alongFrom; s < alongTo - 0.01f; s += step) {
    const float e = std::min(s + step, alongTo);
    const LoopPoint a0 = plan_.At(s, from);
    const LoopPoint a1 = plan_.At(s, to);
    const LoopPoint b0 = plan_.At(e, from);
    const LoopPoint b1 = plan_.At(e, to);
    const glm::vec3 up{0, lift, 0};
    // The batch is chosen by the piece's starting corner, so a piece that crosses a chunk border
    // stays whole in one mesh.
    Mesh& mesh = At(material, a0.position);
    const auto first = mesh.positions.size();
    // Facing up whichever way round the offsets are given.
    if (to > from) {
      WorldMesh::Quad(mesh, a1.position + up, a0.position + up, b0.position + up, b1.position + up);
    } else {
      WorldMesh::Quad(mesh, a0.position + up, a1.position + up, b1.position + up, b0.position + up);
    }
    const std::optional<glm::vec2> swatch = palette_.Get(material).swatch;
    for (auto i = first; i < mesh.positions.size(); ++i) {
      // Taking uvs from world x and z keeps the pattern continuous across pieces and chunks: with
      // an 8 m tile, x = 20 gives u = 2.5.
      mesh.uvs[i] = swatch ? *swatch : glm::vec2(mesh.positions[i].x, mesh.positions[i].z) / tile;
    }
  }
}

SceneObject& HighwayBuilder::Build() {
  Ground();
  Road();
  Markings();
  Barriers();
  Tunnel();
  Lamps();
  Trees();
  Hills();
  Skyline();
  Markers();
  auto lanes = std::make_shared<LaneGraph>(plan_.Lanes());
  info_.lanes = lanes;
  objects_.Network(*lanes, info_);
  objects_.Spawns(plan_.SpawnPoints(), plan_.SpawnTriggers(), info_);
  info_.streets.push_back({plan_.Map().name, plan_.Map().speedLimit, plan_.Map().lanesEachWay});
  info_.lights.lamps = plan_.Lamps();
  info_.viewpoints = plan_.Viewpoints();
  // Emit empties the sink, so a step that adds geometry must run before this line. The collider
  // count below likewise has to follow the steps that add solids.
  info_.staticBatches = sink_.Emit(scene_, objects_.Group("Geometry"));
  info_.colliders = objects_.SolidCount();
  return root_;
}

void HighwayBuilder::Ground() {
  // Sixteen lawn squares of 1200 m cover -2400 to 2400 on both axes. They lie 5 cm below road
  // level so that the asphalt and verges are not in the same plane.
  const float reach = 2400.0f;
  const float step = GeometrySink::kChunkSize * 2.0f;
  for (float x = -reach; x < reach; x += step) {
    for (float z = -reach; z < reach; z += step) {
      const glm::vec3 c{x + step / 2, -0.05f, z + step / 2};
      Add("lawn", c, [&](Mesh& m) { WorldMesh::Flat(m, c, {step, step}, 0.0f, {8.0f, 8.0f}); });
    }
  }
  for (float x = -1000.0f; x < 1000.0f; x += 200.0f) {
    for (float z = -1400.0f; z < 1400.0f; z += 200.0f) {
      // Solids are placed by their base: -1.05 plus a height of 1 puts the top at -0.05, level
      // with the lawn. The boxes cover a smaller area than the lawn, 2000 by 2800 m around the
      // origin.
      objects_.Solid({x + 100.0f, -1.05f, z + 100.0f}, {200.0f, 1.0f, 200.0f}, 0.0f, "Grounds");
    }
  }
}

void HighwayBuilder::Road() {
  const float half = plan_.HalfWidth();
  const float length = plan_.Map().Length();
  Strip("asphalt", -half, half, 0.0f, 0.0f, length, kStep, {8.0f, 8.0f});
  // The verges sit at -0.02, between the lawn at -0.05 and the asphalt at 0, so no two of these
  // layers share a height.
  Strip("verge", half, half + plan_.Map().verge, -0.02f, 0.0f, length, kStep, {6.0f, 6.0f});
  Strip("verge", -half - plan_.Map().verge, -half, -0.02f, 0.0f, length, kStep, {6.0f, 6.0f});
  // The road's colliders: 20 m boxes along the loop, their tops at road level.
  for (float s = 0.0f; s < length; s += 20.0f) {
    // Each box is centred 10 m past its start and is 20.6 m long on a 20 m spacing, so neighbours
    // overlap instead of leaving a seam where the road bends.
    const LoopPoint p = plan_.At(s + 10.0f);
    objects_.Solid(p.position - glm::vec3(0, 1.0f, 0), {half * 2.0f + 2.0f, 1.0f, 20.6f},
                   YawOf(p.heading), "Grounds");
  }
}

void HighwayBuilder::Markings() {
  const HighwayMap& map = plan_.Map();
  const float length = map.Length();
  const float median = map.medianWidth / 2.0f;
  // With a 6 m median and two 3.75 m lanes, median is 3 and edge is 10.5. Solid lines then run at
  // 3.25 and 10.5 m on each side, with one dashed line at 6.75 m between the lanes.
  const float edge = median + static_cast<float>(map.lanesEachWay) * map.laneWidth;
  for (float side : {-1.0f, 1.0f}) {
    for (float line : {median + 0.25f, edge}) {
      const float a = side * (line - 0.08f);
      const float b = side * (line + 0.08f);
      Strip("paint", std::min(a, b), std::max(a, b), 0.012f, 0.0f, length, kStep, {1, 1});
    }
    for (int lane = 1; lane < map.lanesEachWay; ++lane) {
      const float at = side * (median + static_cast<float>(lane) * map.laneWidth);
      // Dashes are 6 m long and start every 18 m, leaving 12 m gaps. The clamp keeps the last dash
      // from running past the loop's end over the first one.
      for (float s = 0.0f; s < length; s += 18.0f) {
        Strip("paint", at - 0.08f, at + 0.08f, 0.012f, s, std::min(s + 6.0f, length), 6.0f, {1, 1});
      }
    }
  }
}

void HighwayBuilder::Barriers() {
  const float length = plan_.Map().Length();
  const float half = plan_.HalfWidth();
  const float rail = half + 0.6f;
  for (float s = 0.0f; s < length; s += kStep) {
    const LoopPoint p = plan_.At(s + kStep / 2);
    const float yaw = YawOf(p.heading);
    // The median barrier, with a gap at each crossover.
    if (!plan_.NearCrossover(s + kStep / 2, 14.0f)) {
      Add("barrier", p.position, [&](Mesh& m) {
        WorldMesh::Box(m, p.position, {0.5f, 0.9f, kStep + 0.05f}, yaw, {2, 2});
      });
      objects_.Solid(p.position, {0.5f, 0.9f, kStep + 0.05f}, yaw, "Untagged");
    }
    // Tunnel walls take the place of guard rails here. The check comes after the median barrier,
    // which therefore carries on through the tunnel.
    if (plan_.InTunnel(s)) {
      continue;
    }
    // Guard rails on posts along both verges.
    for (float side : {-1.0f, 1.0f}) {
      const LoopPoint g = plan_.At(s + kStep / 2, side * rail);
      Add("barrier", g.position, [&](Mesh& m) {
        WorldMesh::Box(m, g.position + glm::vec3(0, 0.45f, 0), {0.12f, 0.35f, kStep + 0.05f}, yaw,
                       {2, 2});
      });
      // The post stands at the start of the piece, where two rail lengths meet, although its batch
      // is chosen by the middle of the piece.
      Add("lamp_post", g.position, [&](Mesh& m) {
        WorldMesh::Box(m, plan_.At(s, side * rail).position, {0.12f, 0.75f, 0.12f}, yaw, {1, 1});
      });
      objects_.Solid(g.position, {0.3f, 0.8f, kStep + 0.05f}, yaw, "Untagged");
    }
  }
}

void HighwayBuilder::Tunnel() {
  const HighwayMap& map = plan_.Map();
  // Inner face of the walls, 0.8 m outside the road's edge. The walls are 1 m thick and centred
  // 0.5 m further out, so a roof of 2 * half + 2 reaches exactly to their outer faces.
  const float half = plan_.HalfWidth() + 0.8f;
  const float height = 7.0f;
  for (float s = map.tunnelFrom; s < map.tunnelTo - 0.01f; s += kStep) {
    const LoopPoint p = plan_.At(s + kStep / 2);
    const float yaw = YawOf(p.heading);
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 wall = p.position + p.outward * (side * (half + 0.5f));
      Add("tunnel_tiles", wall, [&](Mesh& m) {
        WorldMesh::Box(m, wall, {1.0f, height, kStep + 0.02f}, yaw, {3, 3});
      });
      objects_.Solid(wall, {1.0f, height, kStep + 0.02f}, yaw, "Untagged");
    }
    const glm::vec3 roof = p.position + glm::vec3(0, height, 0);
    Add("concrete", roof, [&](Mesh& m) {
      WorldMesh::Box(m, roof, {2 * half + 2.0f, 1.0f, kStep + 0.02f}, yaw, {4, 4});
    });
    // Tagged as ground, as the city's tunnel roof is: no collision with it counts.
    objects_.Solid(roof, {2 * half + 2.0f, 1.0f, kStep + 0.02f}, yaw, kRoofTag);
  }
  // A header beam closes each portal. It spans heights 6 to 10, overlapping the roof slab at 7 to
  // 8, and reaches 2 m past the outer wall faces on each side.
  for (float s : {map.tunnelFrom, map.tunnelTo}) {
    const LoopPoint p = plan_.At(s);
    const glm::vec3 header = p.position + glm::vec3(0, height - 1.0f, 0);
    Add("concrete", header, [&](Mesh& m) {
      WorldMesh::Box(m, header, {2 * half + 6.0f, 4.0f, 1.5f}, YawOf(p.heading), {2, 2});
    });
    objects_.Solid(header, {2 * half + 6.0f, 4.0f, 1.5f}, YawOf(p.heading), kRoofTag);
  }
  for (const LampPlan& lamp : plan_.Lamps()) {
    // The plan hangs tunnel lamps at 6.6 m and road lamps at 10 m, so a height of 7 tells them
    // apart. Lamps() uses the same limit the other way round; change both together or lamps will
    // be drawn twice or not at all.
    if (lamp.head.y < 7.0f) {
      Add("tunnel_lamp", lamp.head, [&](Mesh& m) {
        WorldMesh::Box(m, lamp.head, {4.0f, 0.15f, 0.6f}, 0.0f, {1, 1});
      });
    }
  }
}

void HighwayBuilder::Lamps() {
  const Mesh post = MeshBuilder::Cylinder(0.14f, 10.0f, 6);
  for (const LampPlan& lamp : plan_.Lamps()) {
    if (lamp.head.y < 7.0f) {
      continue; // tunnel lights, made with the tunnel
    }
    // Horizontal part of the way from base to head. Its length is the arm's length, its direction
    // gives the yaw, and half of it is the arm's centre.
    const glm::vec3 arm = (lamp.head - lamp.base) * glm::vec3(1, 0, 1);
    const float yaw = glm::degrees(std::atan2(arm.x, arm.z));
    Add("lamp_post", lamp.base, [&](Mesh& m) {
      WorldMesh::Placed(m, post, WorldMesh::PoseMatrix(lamp.base + glm::vec3(0, 5.4f, 0), 0.0f));
    });
    Add("lamp_post", lamp.base, [&](Mesh& m) {
      WorldMesh::Box(m, lamp.base + arm * 0.5f + glm::vec3(0, 10.2f, 0),
                     {0.1f, 0.1f, glm::length(arm)}, yaw, {1, 1});
    });
    Add("lamp_head", lamp.base, [&](Mesh& m) {
      WorldMesh::Box(m, lamp.head, {0.4f, 0.2f, 0.9f}, yaw, {1, 1});
    });
  }
}

void HighwayBuilder::Trees() {
  const Mesh trunk = MeshBuilder::Cylinder(0.2f, 1.0f, 5);
  const Mesh crown = MeshBuilder::Sphere(1.0f, 7, 5);
  int k = 0;
  for (const TreePlan& tree : plan_.Trees()) {
    // The crown takes its share of the height first, and the 1 m trunk mesh is then stretched to
    // the rest: a 10 m tree with a crown of 3 has a 7 m trunk centred at 3.5.
    const float trunkHeight = tree.height - tree.crown;
    Add("bark", tree.base, [&](Mesh& m) {
      WorldMesh::Placed(m, trunk,
                        WorldMesh::PoseMatrix(tree.base + glm::vec3(0, trunkHeight / 2, 0), 0.0f,
                                              {1.0f, trunkHeight, 1.0f}));
    });
    WorldMesh::Placed(
        At(k++ % 3 == 0 ? "leaves_light" : "leaves", tree.base), crown,
        WorldMesh::PoseMatrix(tree.base + glm::vec3(0, trunkHeight + tree.crown * 0.8f, 0), 0.0f,
                              {tree.crown, tree.crown * 1.3f, tree.crown}));
  }
}

void HighwayBuilder::Hills() {
  for (std::size_t h = 0; h < plan_.Hills().size(); ++h) {
    const HillPlan& hill = plan_.Hills()[h];
    // The plan appends the tunnel's hill last, and this test depends on that order. That hill gets
    // a finer grid so the slot cut for the tube follows the walls closely: a radius of 100 m gives
    // cells of about 3 m.
    const bool overTunnel = h + 1 == plan_.Hills().size();
    const int n = overTunnel ? 64 : 20;
    const LoopPoint road = plan_.At((plan_.Map().tunnelFrom + plan_.Map().tunnelTo) / 2.0f);
    const float tube = plan_.HalfWidth() + 2.5f;
    Mesh& mesh = At(overTunnel ? "hill" : "hill_far", hill.centre);
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    // A cosine bell: full height at the centre, half of it at half the radius and 0 from the rim
    // outwards. Lowering it by 0.1 puts the rim and the grid's corners under the lawn at -0.05.
    auto height = [&](glm::vec2 p) {
      const float d = glm::length(p - glm::vec2(hill.centre.x, hill.centre.z)) / hill.radius;
      const float y =
          d >= 1.0f ? 0.0f : hill.height * 0.5f * (1.0f + std::cos(glm::pi<float>() * d));
      return y - 0.1f;
    };
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j) {
        const glm::vec2 p = glm::vec2(hill.centre.x, hill.centre.z) +
                            (glm::vec2(i, j) / static_cast<float>(n) - 0.5f) * 2.0f * hill.radius;
        // Half a grid cell, as a cell is 2 * radius / n wide. The normal comes from the height
        // difference across one cell in x and in z, so it follows the curve rather than single
        // triangles.
        const float e = hill.radius / static_cast<float>(n);
        mesh.positions.push_back({p.x, height(p), p.y});
        mesh.normals.push_back(glm::normalize(
            glm::vec3(height(p - glm::vec2(e, 0)) - height(p + glm::vec2(e, 0)), 2.0f * e,
                      height(p - glm::vec2(0, e)) - height(p + glm::vec2(0, e)))));
        mesh.uvs.push_back(p / 10.0f);
      }
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Vertices are numbered from first because the batch may already hold another hill. A row
        // has n + 1 vertices, so b is a's neighbour in the next row.
        const auto a = first + static_cast<std::uint32_t>(i * (n + 1) + j);
        const auto b = a + static_cast<std::uint32_t>(n + 1);
        // The tunnel's tube runs through the hill: no ground across it.
        const glm::vec3 mid = (mesh.positions[a] + mesh.positions[b + 1]) * 0.5f;
        // The distance is taken sideways from the tunnel's centre line. This works as a straight
        // slot because the tunnel lies wholly on the first straight. The tube is 0.7 m wider on
        // each side than the outer wall faces.
        if (overTunnel && std::abs(glm::dot(mid - road.position, road.outward)) < tube) {
          continue;
        }
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
      }
    }
  }
}

void HighwayBuilder::Skyline() {
  // A far city beyond the loop's west side: towers against the sky.
  for (int i = 0; i < 60; ++i) {
    // Towers stand between x = -1800 and -1500 and are 30 to 160 m high. Each property has its own
    // salt, so changing one range leaves the others as they were.
    const float x = -1500.0f - Hash(seed_, i, 1) * 300.0f;
    const float z = -700.0f + Hash(seed_, i, 2) * 1400.0f;
    const glm::vec3 base{x, 0.0f, z};
    const float w = 20.0f + Hash(seed_, i, 3) * 30.0f;
    const float h = 30.0f + Hash(seed_, i, 4) * 130.0f;
    Add("skyline", base, [&](Mesh& m) {
      WorldMesh::Box(m, base, {w, h, w * (0.7f + Hash(seed_, i, 5))}, 0.0f, {10, 10},
                     WorldMesh::kSides | WorldMesh::kTop);
    });
  }
}

void HighwayBuilder::Markers() {
  objects_.Marker(root_, "HighwaySpawnPoint", plan_.Spawn());
  SceneObject& tunnels = objects_.Group("Tunnels");
  for (const VolumePlan& entry : plan_.TunnelEntries()) {
    // The names must match those the plan gives its tunnel entries, since any other name is
    // treated as the north end. The 3 m repeats the plan's inset, so the heading is read where the
    // trigger stands.
    const float s = entry.name == "TunnelIn_South" ? plan_.Map().tunnelFrom + 3.0f
                                                   : plan_.Map().tunnelTo - 3.0f;
    objects_.Trigger(tunnels, entry.name, "TunnelIn",
                     {entry.pose.position, YawOf(plan_.At(s).heading)}, entry.size);
  }
  SceneObject& views = objects_.Group("Viewpoints");
  for (const Viewpoint& view : plan_.Viewpoints()) {
    SceneObject& v = scene_.CreateObject("View_" + view.name, &views);
    v.GetTransform().SetPosition(view.eye);
  }
}

SceneObject& BuildHighway(Scene& scene, const std::filesystem::path& contentDir,
                          std::uint32_t seed) {
  // The plan is complete before the first scene object is made, so a plan that throws leaves no
  // half-built highway behind. Both plan and builder end with this function; the returned root was
  // created by the scene.
  const HighwayPlan plan(HighwayMap::Load(contentDir), seed);
  return HighwayBuilder(scene, plan, seed).Build();
}

} // namespace citybus
