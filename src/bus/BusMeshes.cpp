/*
 * Builds vertex and index data for the shapes a bus is assembled from. Hand-built shapes add
 * points through Vertex and join them through Triangle, which settles the winding from a wanted
 * direction. For the body, Stations picks cuts along z, Section gives the outline at each cut, and
 * Shell stitches neighbouring outlines together before Cap closes the ends. Bar and Block instead
 * place a MeshBuilder mesh with a matrix.
 */
#include "bus/BusMeshes.h"

#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace citybus {
namespace {

constexpr float kPi = glm::pi<float>();

// Appends a triangle wound so that it faces along `facing`.
void Triangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 facing) {
  const glm::vec3& pa = mesh.positions[a];
  const glm::vec3 n = glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
  // The cross product shows which way the order a, b, c faces, and swapping two corners reverses
  // it. Callers may list corners in either order, but facing must not lie in the triangle's own
  // plane, where the sign says nothing.
  if (glm::dot(n, facing) < 0.0f) {
    std::swap(b, c);
  }
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

std::uint32_t Vertex(Mesh& mesh, glm::vec3 p, glm::vec3 n, glm::vec2 uv = {}) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(n);
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// One cross-section of the shell, `inset` metres in from the full width and roof.
std::vector<glm::vec2> Section(const ShellShape& s, float inset) {
  // The inset narrows the sides and lowers the roof but leaves the bottom in place. With the
  // default shape, an inset of 0.35 turns the half width from 1.25 into 0.9 and the top from 3.45
  // into 3.1.
  const float w = s.width / 2.0f - inset;
  const float b = s.bottom;
  const float t = s.top - inset;
  const float rb = std::min(s.bottomRadius, w * 0.5f);
  const float rt = std::max(0.02f, std::min(s.topRadius, std::min(w, (t - b) / 2.0f)));
  std::vector<glm::vec2> points;
  const auto arc = [&](glm::vec2 centre, float radius, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
      const float a = glm::radians(from + (to - from) * static_cast<float>(i) / steps);
      points.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
  };
  // The outline runs up the right side, over the roof and down the left; its last point joins the
  // first along the flat underside. The fixed steps give 4 + 7 + 7 + 7 + 4 = 29 points whatever
  // the inset, which Shell needs because it pairs points of neighbouring sections by index.
  arc({w - rb, b + rb}, rb, -90.0f, 0.0f, 3);
  arc({w - rt, t - rt}, rt, 0.0f, 90.0f, 6);
  const float roofHalf = w - rt;
  constexpr int kRoofSteps = 8;
  // The arcs already supply both roof edges, so i stops short of them. The rise is the full crown
  // at i = 4, where x is 0; at i = 1, f is 0.75 and the rise is 0.4375 of the crown.
  for (int i = 1; i < kRoofSteps; ++i) {
    const float x = roofHalf - 2.0f * roofHalf * static_cast<float>(i) / kRoofSteps;
    const float f = roofHalf > 0.0f ? x / roofHalf : 0.0f;
    points.push_back({x, t + s.crown * (1.0f - f * f)});
  }
  arc({-(w - rt), t - rt}, rt, 90.0f, 180.0f, 6);
  arc({-(w - rb), b + rb}, rb, 180.0f, 270.0f, 3);
  return points;
}

struct Station {
  float z;
  float inset;
};

std::vector<Station> Stations(const ShellShape& s) {
  // Limited to a quarter of the length, so two rounded ends take at most half the body and the
  // stations stay in order from rear to front.
  const float r = std::min(s.endRadius, (s.front - s.rear) / 4.0f);
  constexpr int kSteps = 6;
  std::vector<Station> stations;
  if (s.roundRear) {
    // Counting down starts at the rear face, where phi is a quarter turn and the inset is the
    // whole radius, and eases out towards full width at rear + r.
    for (int i = kSteps; i > 0; --i) {
      const float phi = kPi / 2.0f * static_cast<float>(i) / kSteps;
      stations.push_back({s.rear + r - r * std::sin(phi), r - r * std::cos(phi)});
    }
    stations.push_back({s.rear + r, 0.0f});
  } else {
    stations.push_back({s.rear, 0.0f});
  }
  if (s.roundFront) {
    stations.push_back({s.front - r, 0.0f});
    for (int i = 1; i <= kSteps; ++i) {
      const float phi = kPi / 2.0f * static_cast<float>(i) / kSteps;
      stations.push_back({s.front - r + r * std::sin(phi), r - r * std::cos(phi)});
    }
  } else {
    stations.push_back({s.front, 0.0f});
  }
  return stations;
}

void Cap(Mesh& mesh, const std::vector<glm::vec2>& section, float z, float facing) {
  const glm::vec3 n{0.0f, 0.0f, facing};
  glm::vec2 centre(0.0f);
  for (const glm::vec2& p : section) {
    centre += p;
  }
  centre /= static_cast<float>(section.size());
  // The cap gets its own vertices, though they coincide with the end ring, so its flat normal does
  // not mix with the smooth ones and the edge stays crisp.
  const std::uint32_t middle = Vertex(mesh, {centre, z}, n);
  const std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
  for (const glm::vec2& p : section) {
    Vertex(mesh, {p, z}, n);
  }
  const auto count = static_cast<std::uint32_t>(section.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    Triangle(mesh, middle, first + i, first + (i + 1) % count, n);
  }
}

} // namespace

Mesh BusMeshes::Shell(const ShellShape& s) {
  Mesh mesh;
  const std::vector<Station> stations = Stations(s);
  const float midY = (s.bottom + s.top) / 2.0f;
  std::vector<std::vector<glm::vec2>> sections;
  for (const Station& station : stations) {
    sections.push_back(Section(s, station.inset));
  }
  const auto count = static_cast<std::uint32_t>(sections.front().size());
  for (std::size_t i = 0; i < stations.size(); ++i) {
    for (const glm::vec2& p : sections[i]) {
      Vertex(mesh, {p, stations[i].z}, glm::vec3(0.0f));
    }
  }
  for (std::uint32_t ring = 0; ring + 1 < stations.size(); ++ring) {
    for (std::uint32_t j = 0; j < count; ++j) {
      // a and b are neighbours on one ring, c and d the same points on the next. The modulo closes
      // the loop: with 29 points, ring 1 and j = 28 give a = 57, b = 29, c = 86 and d = 58.
      const std::uint32_t a = ring * count + j;
      const std::uint32_t b = ring * count + (j + 1) % count;
      const std::uint32_t c = a + count;
      const std::uint32_t d = b + count;
      const glm::vec3 centre = (mesh.positions[a] + mesh.positions[d]) / 2.0f;
      // Points away from the body's long axis at mid height, which orients sides, roof and
      // underside alike.
      const glm::vec3 out = centre - glm::vec3(0.0f, midY, centre.z);
      Triangle(mesh, a, b, d, out);
      Triangle(mesh, a, d, c, out);
    }
  }
  // Smooth normals over the loft: the sum of the faces around each point.
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const glm::vec3& a = mesh.positions[mesh.indices[i]];
    const glm::vec3 n = glm::cross(mesh.positions[mesh.indices[i + 1]] - a,
                                   mesh.positions[mesh.indices[i + 2]] - a);
    for (std::size_t k = 0; k < 3; ++k) {
      // Left unnormalised: the cross product's length is twice the triangle's area, so larger
      // faces weigh more in the sum.
      mesh.normals[mesh.indices[i + k]] += n;
    }
  }
  for (glm::vec3& n : mesh.normals) {
    const float length = glm::length(n);
    n = length > 1e-9f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  Cap(mesh, sections.front(), stations.front().z, -1.0f);
  Cap(mesh, sections.back(), stations.back().z, 1.0f);
  mesh.MarkChanged();
  return mesh;
}

Mesh BusMeshes::Panel(glm::vec3 centre, glm::vec3 halfRight, glm::vec3 halfUp) {
  Mesh mesh;
  // With halfRight along +x and halfUp along +y this points along -z, towards a viewer looking
  // along +z.
  const glm::vec3 across = glm::cross(halfUp, halfRight);
  if (glm::length(across) < 1e-9f) {
    return mesh; // no area: nothing to draw, and no direction to face
  }
  const glm::vec3 n = glm::normalize(across);
  const std::uint32_t a = Vertex(mesh, centre - halfRight - halfUp, n, {0, 0});
  const std::uint32_t b = Vertex(mesh, centre + halfRight - halfUp, n, {1, 0});
  const std::uint32_t c = Vertex(mesh, centre + halfRight + halfUp, n, {1, 1});
  const std::uint32_t d = Vertex(mesh, centre - halfRight + halfUp, n, {0, 1});
  Triangle(mesh, a, b, c, n);
  Triangle(mesh, a, c, d, n);
  mesh.MarkChanged();
  return mesh;
}

Mesh BusMeshes::ArchWell(float radius, float drop, bool facingRight, int segments) {
  Mesh mesh;
  const glm::vec3 n{facingRight ? 1.0f : -1.0f, 0.0f, 0.0f};
  const std::uint32_t centre = Vertex(mesh, glm::vec3(0.0f), n);
  const std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vertex(mesh, {0.0f, radius * std::sin(a), radius * std::cos(a)}, n);
  }
  for (int i = 0; i < segments; ++i) {
    Triangle(mesh, centre, first + i, first + i + 1, n);
  }
  const std::uint32_t a = Vertex(mesh, {0.0f, 0.0f, radius}, n);
  const std::uint32_t b = Vertex(mesh, {0.0f, 0.0f, -radius}, n);
  const std::uint32_t c = Vertex(mesh, {0.0f, -drop, -radius}, n);
  const std::uint32_t d = Vertex(mesh, {0.0f, -drop, radius}, n);
  Triangle(mesh, a, b, c, n);
  Triangle(mesh, a, c, d, n);
  mesh.MarkChanged();
  return mesh;
}

Mesh BusMeshes::Torus(float radius, float thickness, int segments, int sides) {
  Mesh mesh;
  // The last row and column repeat the first, so the indices below never wrap. The defaults give
  // 33 rows of 9, or 297 vertices.
  for (int i = 0; i <= segments; ++i) {
    const float u = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    for (int j = 0; j <= sides; ++j) {
      const float v = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
      const glm::vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
      const glm::vec3 ring{radius * std::cos(u), 0.0f, radius * std::sin(u)};
      Vertex(mesh, ring + thickness * n, n);
    }
  }
  const auto row = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
      const std::uint32_t a = i * row + j;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + row;
      const std::uint32_t d = c + 1;
      const glm::vec3 out = mesh.normals[a] + mesh.normals[d];
      Triangle(mesh, a, c, d, out);
      Triangle(mesh, a, d, b, out);
    }
  }
  mesh.MarkChanged();
  return mesh;
}

Mesh BusMeshes::Bar(glm::vec3 a, glm::vec3 b, float radius, int segments) {
  const glm::vec3 along = b - a;
  const float length = glm::length(along);
  Mesh mesh;
  if (length < 1e-6f) {
    return mesh;
  }
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  const glm::vec3 direction = along / length;
  // A bar pointing almost straight down is opposite to up, and the shortest turn between opposite
  // vectors has no single axis, so a half turn about x is chosen instead.
  const glm::quat turn = glm::dot(up, direction) < -0.9999f
                             ? glm::angleAxis(kPi, glm::vec3(1.0f, 0.0f, 0.0f))
                             : glm::quat(up, direction);
  const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), (a + b) / 2.0f) * glm::mat4_cast(turn);
  mesh.Append(MeshBuilder::Cylinder(radius, length, segments), matrix);
  mesh.MarkChanged();
  return mesh;
}

Mesh BusMeshes::Block(glm::vec3 centre, glm::vec3 size, float bevel, glm::quat rotation) {
  Mesh mesh;
  // At most 45 percent of the thinnest side, so opposite bevels cannot meet: a plate 0.02 thick
  // with a bevel of 0.02 gets 0.009.
  const float cut = std::min(bevel, std::min({size.x, size.y, size.z}) * 0.45f);
  const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(rotation);
  mesh.Append(MeshBuilder::BevelledBox(size, cut), matrix);
  mesh.MarkChanged();
  return mesh;
}

void BusMeshes::Add(Mesh& a, const Mesh& b) {
  // The identity matrix leaves b's points as they are, so both meshes must already share one
  // space.
  a.Append(b, glm::mat4(1.0f));
  a.MarkChanged();
}

} // namespace citybus
