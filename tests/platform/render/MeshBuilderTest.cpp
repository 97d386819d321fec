/*
 * Builds meshes from simple shapes and checks their geometry by measurement instead of against
 * stored vertices. One table of shapes feeds two parameterised suites: the general one takes the
 * whole table, the closed one only the entries marked closed, since an open sheet has borders and
 * no volume. Below them, separate tests work through planes, kerbs, bends and refused arguments
 * with hand-computed numbers. The last ones spoil, append and copy a box to check the mesh type
 * itself, reusing the signed volume to prove which way triangles face.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace citybus {
namespace {

// One row of the shape table. The mesh is made inside each test by calling make, so a builder that
// throws fails that test and not the building of the table.
struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  std::size_t vertices;
  std::size_t triangles;
  glm::vec3 size;
  // Closed shapes are watertight, convex around their centre and enclose this volume.
  bool closed;
  float volume;
  // Round shapes are polyhedra just inside the true ones, so they fall a little short.
  float volumeSlack;
  glm::vec2 uvMax;
};
void PrintTo(const ShapeCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr float kPi = glm::pi<float>();

// Positions welded on a fine grid, so seams with repeated vertices count as joined.
using Key = std::tuple<long, long, long>;
// Rounds to a grid of 1/10000, so 0.5 and 0.50001 both become 5000. Whole numbers also give the
// map keys exact equality and order, which raw floats from two sides of a seam would not.
Key Weld(const glm::vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Adds up the tetrahedra between the origin and each triangle. A triangle seen from its front on
// the far side of the origin adds volume and one facing back takes it away, so a closed mesh gives
// its true volume wherever it stands, and the negative of it if wound inside out. An open mesh
// gives a number without meaning.
float SignedVolume(const Mesh& mesh) {
  float volume = 0.0f;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const glm::vec3& a = mesh.positions[mesh.indices[i]];
    const glm::vec3& b = mesh.positions[mesh.indices[i + 1]];
    const glm::vec3& c = mesh.positions[mesh.indices[i + 2]];
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return volume;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, HasTheExpectedSizeAndCounts) {
  const ShapeCase& shape = GetParam();
  const Mesh mesh = shape.make();
  // Stops here on a broken mesh, because the checks that follow rely on its arrays fitting
  // together.
  ASSERT_FALSE(mesh.Problem().has_value()) << *mesh.Problem();
  EXPECT_EQ(mesh.positions.size(), shape.vertices);
  EXPECT_EQ(mesh.TriangleCount(), shape.triangles);
  const glm::vec3 size = mesh.LocalBounds().Size();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(size[axis], shape.size[axis], 1e-4f) << "axis " << axis;
  }
  // The closed-shape test depends on this centring: it uses a vertex's position as the direction
  // outwards.
  EXPECT_NEAR(glm::length(mesh.LocalBounds().Centre()), 0.0f, 1e-4f);
}

// Culling keeps the faces whose corners wind so that cross(b - a, c - a) points the way the
// surface faces; a triangle against its normals would vanish or show its back.
TEST_P(ShapeTest, TrianglesWindTheWayTheirNormalsPoint) {
  const Mesh mesh = GetParam().make();
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const glm::vec3 face =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // A triangle without area faces nowhere; its dot product would be about zero and fail the
    // check below.
    if (glm::length(face) < 1e-8f) {
      continue;
    }
    // On a round shape the three corner normals differ, so their sum stands for the direction of
    // the whole triangle.
    const glm::vec3 normals = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    ASSERT_GT(glm::dot(face, normals), 0.0f) << "triangle " << i / 3;
  }
  for (const glm::vec3& n : mesh.normals) {
    ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  }
}

TEST_P(ShapeTest, UvsStayInRange) {
  const ShapeCase& shape = GetParam();
  const Mesh mesh = shape.make();
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  glm::vec2 high(0.0f);
  for (const glm::vec2& uv : mesh.uvs) {
    ASSERT_GE(uv.x, -1e-5f);
    ASSERT_GE(uv.y, -1e-5f);
    high = glm::max(high, uv);
  }
  // The largest uv must be reached, not just respected, so a texture squeezed into part of the
  // shape fails too.
  EXPECT_NEAR(high.x, shape.uvMax.x, 1e-4f);
  EXPECT_NEAR(high.y, shape.uvMax.y, 1e-4f);
}

// A suite of its own: the tests written for ShapeTest do not run again here, only those declared
// with this name.
class ClosedShapeTest : public ShapeTest {};

TEST_P(ClosedShapeTest, IsWatertightAndFacesOutwards) {
  const ShapeCase& shape = GetParam();
  const Mesh mesh = shape.make();
  // Every edge is walked once each way: no holes, no flipped neighbour.
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const Key from = Weld(mesh.positions[mesh.indices[i + k]]);
      const Key to = Weld(mesh.positions[mesh.indices[i + (k + 1) % 3]]);
      // An edge whose ends weld together has no direction and would count as its own reverse, so
      // it is left out.
      if (from != to) {
        ++edges[{from, to}];
      }
    }
  }
  // A flipped triangle walks a shared edge the same way as its neighbour, which makes the count 2
  // and leaves the reverse edge missing.
  for (const auto& [edge, count] : edges) {
    ASSERT_EQ(count, 1) << "an edge is walked the same way twice";
    ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "an edge borders a hole";
  }
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    ASSERT_GT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.0f) << "vertex " << i;
  }
  // The slack is a share of the volume. A 16-sided cylinder of radius 0.5 and height 2 holds about
  // 1.531 against the true 1.571, which is 2.5% short and inside its 4%.
  EXPECT_NEAR(SignedVolume(mesh), shape.volume, shape.volume * shape.volumeSlack);
}

// Vertex counts include the repeats along seams and hard edges. The sphere's 16 slices need 17
// columns so that u can end at 1, and 8 stacks need 9 rows: 17 x 9 = 153. Its two polar bands have
// one triangle per slice and the other six have two: 16 x (2 + 12) = 224.
const std::vector<ShapeCase> kShapes{
    ShapeCase{"box",
              [] {
                return MeshBuilder::Box({2.0f, 1.0f, 4.0f});
              },
              24,
              12,
              {2.0f, 1.0f, 4.0f},
              true,
              8.0f,
              1e-4f,
              {1.0f, 1.0f}},
    // A 0.1 cut takes a half-square prism off each edge (28 m of edges, less 0.2 m at the
    // corners) and all but a b^3/6 corner off each corner cube.
    ShapeCase{"bevelled",
              [] {
                // The counts are those of 6 faces, 12 edge strips and 8 corner triangles sharing
                // no vertices: 24 + 48 + 24 = 96 vertices and 12 + 24 + 8 = 44 triangles.
                return MeshBuilder::BevelledBox({2.0f, 1.0f, 4.0f}, 0.1f);
              },
              96,
              44,
              {2.0f, 1.0f, 4.0f},
              true,
              8.0f - 0.005f * (28.0f - 12.0f * 0.2f) - 8.0f * (5.0f / 6.0f) * 0.001f,
              1e-4f,
              {1.0f, 1.0f}},
    ShapeCase{"cylinder",
              [] { return MeshBuilder::Cylinder(0.5f, 2.0f, 16); },
              102,
              64,
              {1.0f, 2.0f, 1.0f},
              true,
              kPi * 0.25f * 2.0f,
              0.04f,
              {1.0f, 1.0f}},
    ShapeCase{"sphere",
              [] { return MeshBuilder::Sphere(1.0f, 16, 8); },
              153,
              224,
              {2.0f, 2.0f, 2.0f},
              true,
              4.0f / 3.0f * kPi,
              0.08f,
              {1.0f, 1.0f}},
    ShapeCase{"capsule",
              [] { return MeshBuilder::Capsule(0.5f, 3.0f, 16, 4); },
              170,
              256,
              {1.0f, 3.0f, 1.0f},
              true,
              kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
              0.06f,
              {1.0f, 1.0f}},
    ShapeCase{"plane",
              [] {
                // 4 by 3 cells need 5 x 4 = 20 vertices and give 24 triangles; the last argument
                // comes back as the largest uv.
                return MeshBuilder::Plane({10.0f, 6.0f}, {4, 3}, {5.0f, 3.0f});
              },
              20,
              24,
              {10.0f, 0.0f, 6.0f},
              false,
              0.0f,
              0.0f,
              {5.0f, 3.0f}},
    ShapeCase{"road strip",
              [] {
                // The 10 m path at 2 m per repeat brings v to 5, while u crosses the profile once.
                return MeshBuilder::Extrude({{-3.0f, 0.0f}, {3.0f, 0.0f}},
                                            {{0, 0, -5}, {0, 0, 0}, {0, 0, 5}}, 2.0f);
              },
              6,
              4,
              {6.0f, 0.0f, 10.0f},
              false,
              0.0f,
              0.0f,
              {1.0f, 5.0f}}};

// GoogleTest allows no spaces in test names, so "road strip" runs as road_strip.
std::string ShapeName(const ::testing::TestParamInfo<ShapeCase>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::vector<ShapeCase> ClosedShapes() {
  std::vector<ShapeCase> closed;
  std::copy_if(kShapes.begin(), kShapes.end(), std::back_inserter(closed),
               [](const ShapeCase& shape) { return shape.closed; });
  return closed;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(kShapes), ShapeName);
INSTANTIATE_TEST_SUITE_P(Shapes, ClosedShapeTest, ::testing::ValuesIn(ClosedShapes()), ShapeName);

TEST(MeshBuilderTest, PlaneAndFlatExtrusionFaceUp) {
  for (const Mesh& mesh :
       {MeshBuilder::Plane({4.0f, 4.0f}, {2, 2}),
        MeshBuilder::Extrude({{-1.0f, 0.0f}, {1.0f, 0.0f}}, {{0, 0, 0}, {0, 0, 4}, {3, 0, 8}})}) {
    for (const glm::vec3& n : mesh.normals) {
      EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    }
  }
}

TEST(MeshBuilderTest, KerbProfileFacesTheRoadAndTheSky) {
  // Road surface on the left (x < 0), the kerb's face, then the pavement on top.
  const Mesh kerb = MeshBuilder::Extrude(
      {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.15f}, {1.0f, 0.15f}}, {{0, 0, 0}, {0, 0, 10}});
  // Three profile segments at two path points, with two ends each, make 12. Neighbouring segments
  // repeat their common point so that each keeps its own flat normal; the indices 0, 4 and 8 below
  // are the first vertex of each segment.
  ASSERT_EQ(kerb.positions.size(), 12u);
  // Four vertices per profile segment, in profile order.
  EXPECT_NEAR(kerb.normals[0].y, 1.0f, 1e-5f);
  // The profile rises here from (0, 0) to (0, 0.15), and its front is on the left, towards the
  // road.
  EXPECT_NEAR(kerb.normals[4].x, -1.0f, 1e-5f);
  EXPECT_NEAR(kerb.normals[8].y, 1.0f, 1e-5f);
  EXPECT_NEAR(kerb.LocalBounds().Size().y, 0.15f, 1e-5f);
}

TEST(MeshBuilderTest, ExtrusionKeepsItsWidthRoundABend) {
  // A 2 m strip turning right by 90 degrees at (0, 0, 10).
  const Mesh strip =
      MeshBuilder::Extrude({{-1.0f, 0.0f}, {1.0f, 0.0f}}, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
  const glm::vec3 corner(0.0f, 0.0f, 10.0f);
  // Path point 1 owns vertices 2 and 3; mitred, they sit sqrt(2) out on the bisector.
  EXPECT_NEAR(glm::distance(strip.positions[2], corner), std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(glm::distance(strip.positions[3], corner), std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(strip.positions[2].x, -1.0f, 1e-4f); // the outer side stays 1 m off both legs
  EXPECT_NEAR(strip.positions[2].z, 11.0f, 1e-4f);
  // The strip's last vertices sit either side of the end point, across the new direction.
  EXPECT_NEAR(strip.positions[4].z, 11.0f, 1e-4f);
  EXPECT_NEAR(strip.positions[5].z, 9.0f, 1e-4f);
  // v follows the path itself, 10 + 10 m at one repeat per metre by default, and not the strip's
  // edges, which measure 22 m outside and 18 m inside the bend.
  EXPECT_NEAR(strip.uvs[5].y, 20.0f, 1e-4f);
}

// Each call breaks one limit: a side of zero, a cylinder with two sides, a capsule whose height of
// 1 cannot hold two caps of radius 1, a plane without cells, and a profile of a single point.
TEST(MeshBuilderTest, RefusesShapesThatCannotExist) {
  EXPECT_THROW(MeshBuilder::Box({1.0f, 0.0f, 1.0f}), std::invalid_argument);
  EXPECT_THROW(MeshBuilder::Cylinder(1.0f, 1.0f, 2), std::invalid_argument);
  EXPECT_THROW(MeshBuilder::Capsule(1.0f, 1.0f), std::invalid_argument);
  EXPECT_THROW(MeshBuilder::Plane({1.0f, 1.0f}, {0, 1}), std::invalid_argument);
  EXPECT_THROW(MeshBuilder::Extrude({{0.0f, 0.0f}}, {{0, 0, 0}, {0, 0, 1}}), std::invalid_argument);
}

// Each case does one kind of damage to a sound box, and the report must contain the given word.
// Index 24 is the first one past a box's 24 vertices.
struct ProblemCase {
  const char* name;
  std::function<void(Mesh&)> spoil;
  const char* mentions;
};
void PrintTo(const ProblemCase& c, std::ostream* out) {
  *out << c.name;
}

class MeshProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(MeshProblemTest, IsNamed) {
  Mesh mesh = MeshBuilder::Box({1.0f, 1.0f, 1.0f});
  // The box must start out sound, or the problem found below might not come from the damage.
  ASSERT_FALSE(mesh.Problem().has_value());
  GetParam().spoil(mesh);
  const auto problem = mesh.Problem();
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(GetParam().mentions), std::string::npos) << *problem;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshProblemTest,
    ::testing::Values(ProblemCase{"normals", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
                      ProblemCase{"uvs", [](Mesh& m) { m.uvs.resize(3); }, "uvs"},
                      ProblemCase{"index", [](Mesh& m) { m.indices[5] = 24; }, "past"},
                      ProblemCase{"partial", [](Mesh& m) { m.indices.pop_back(); }, "triangles"},
                      ProblemCase{"submesh",
                                  [](Mesh& m) {
                                    // 30 + 9 = 39 passes the box's 36 indices.
                                    m.submeshes = {{30, 9}};
                                  },
                                  "submesh"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, AppendMovesTrianglesAndKeepsMirroredOnesFacingOut) {
  Mesh combined;
  const Mesh box = MeshBuilder::Box({1.0f, 1.0f, 1.0f});
  combined.Append(box, glm::mat4(1.0f));
  glm::mat4 mirrored(1.0f);
  // Negating x turns the triangles inside out unless Append swaps their winding; the second box
  // then spans x from 4.5 to 5.5. Left unswapped it would count as -1, and the two volumes would
  // cancel to 0 instead of making 2.
  mirrored[0][0] = -1.0f;
  mirrored[3] = glm::vec4(5.0f, 0.0f, 0.0f, 1.0f);
  combined.Append(box, mirrored);
  ASSERT_FALSE(combined.Problem().has_value());
  EXPECT_EQ(combined.positions.size(), 48u);
  EXPECT_NEAR(combined.LocalBounds().max.x, 5.5f, 1e-5f);
  // Both boxes enclose their volume the right way round.
  EXPECT_NEAR(SignedVolume(combined), 2.0f, 1e-4f);
}

TEST(MeshTest, CopiesAreSeparateMeshesToTheRenderer) {
  const Mesh first = MeshBuilder::Box({1.0f, 1.0f, 1.0f});
  const Mesh second = first;
  // A copy takes the geometry but gets an id of its own, so anything filed under the first mesh's
  // id is not mistaken for the second's.
  EXPECT_NE(first.Id(), second.Id());
  EXPECT_EQ(second.positions, first.positions);
}

} // namespace
} // namespace citybus
