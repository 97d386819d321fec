/*
 * Generates triangle meshes for boxes, round shapes, planes and swept profiles. Arguments are
 * checked first, with std::invalid_argument thrown for bad ones, and the finished mesh has its
 * bounds computed on the way out. In between, flat-sided shapes go through AddPolygon and round
 * ones through Lathe, while planes and extrusions lay out their own vertex grids. All of them end
 * in AddTriangle, which settles the winding from the vertex normals, so vertices must be added
 * before the triangles that use them.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <stdexcept>

namespace citybus {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Pushes to all three lists together, so they stay the same length, and returns the new vertex's
// index for building triangles.
std::uint32_t AddVertex(Mesh& mesh, const glm::vec3& position, const glm::vec3& normal,
                        const glm::vec2& uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// Adds a triangle wound to face the way its vertex normals point.
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& p = mesh.positions;
  const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
  // The sum of the three normals stands for the outward side. A negative dot product means the
  // corners wind the wrong way, and swapping two of them reverses that.
  const glm::vec3 facing = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
  if (glm::dot(face, facing) < 0.0f) {
    std::swap(b, c);
  }
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must follow each other round the outline, in either direction, because the quad is
// split along the diagonal from a to c.
void AddQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(mesh, a, b, c);
  AddTriangle(mesh, a, c, d);
}

// Axes across a flat face: u to the right and v up as seen from outside.
void FaceAxes(const glm::vec3& normal, glm::vec3& u, glm::vec3& v) {
  // Close to vertical, the cross product with kUp shrinks towards zero and could not be
  // normalised, so such faces get fixed axes.
  if (std::abs(normal.y) > 0.9f) {
    u = glm::vec3(1.0f, 0.0f, 0.0f);
    v = glm::vec3(0.0f, 0.0f, normal.y > 0.0f ? 1.0f : -1.0f);
  } else {
    u = glm::normalize(glm::cross(normal, kUp));
    v = glm::cross(u, normal);
  }
}

// A flat convex polygon given in any order, with uvs spanning its extent.
void AddPolygon(Mesh& mesh, std::vector<glm::vec3> points, const glm::vec3& normal) {
  glm::vec3 centre(0.0f);
  for (const glm::vec3& p : points) {
    centre += p / static_cast<float>(points.size());
  }
  glm::vec3 u;
  glm::vec3 v;
  FaceAxes(normal, u, v);
  // Sorting by angle about the centre puts the corners in order round the outline, which the fan
  // below relies on. Which way round does not matter, since AddTriangle corrects the winding.
  std::sort(points.begin(), points.end(), [&](const glm::vec3& a, const glm::vec3& b) {
    return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u)) <
           std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
  });
  glm::vec2 low(1e30f);
  glm::vec2 high(-1e30f);
  for (const glm::vec3& p : points) {
    const glm::vec2 q(glm::dot(p, u), glm::dot(p, v));
    low = glm::min(low, q);
    high = glm::max(high, q);
  }
  // The lower limit keeps the uv division from dividing by zero when the points have no extent
  // along an axis.
  const glm::vec2 span = glm::max(high - low, glm::vec2(1e-6f));
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  for (const glm::vec3& p : points) {
    const glm::vec2 q(glm::dot(p, u), glm::dot(p, v));
    AddVertex(mesh, p, normal, (q - low) / span);
  }
  // A fan from the first corner: n points give n - 2 triangles, so a four-cornered face becomes
  // (0, 1, 2) and (0, 2, 3). This covers the outline only because it is convex.
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
    AddTriangle(mesh, first, first + i, first + i + 1);
  }
}

// One point of a profile turned about the y axis: distance from the axis, height, and the
// normal as (outward, up).
struct LathePoint {
  float radius;
  float y;
  glm::vec2 normal;
};

// Turns each strip of points about the y axis. A point on the axis closes the strip with a fan.
void Lathe(Mesh& mesh, const std::vector<std::vector<LathePoint>>& strips, int segments) {
  for (const auto& strip : strips) {
    // Running length along the strip, so v advances with real distance rather than with the number
    // of points.
    std::vector<float> along(strip.size(), 0.0f);
    for (std::size_t k = 1; k < strip.size(); ++k) {
      along[k] = along[k - 1] + glm::length(glm::vec2(strip[k].radius - strip[k - 1].radius,
                                                      strip[k].y - strip[k - 1].y));
    }
    const float length = std::max(along.back(), 1e-6f);
    // Each strip starts its own vertices. Two strips that meet at the same radius and height
    // therefore keep separate normals, which gives a hard edge there.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    // One more vertex than there are segments: the first and last lie in the same place but carry
    // u = 0 and u = 1, so the texture does not run backwards across the seam.
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t k = 0; k < strip.size(); ++k) {
      const LathePoint& point = strip[k];
      for (int i = 0; i <= segments; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / segments;
        const glm::vec3 out(std::sin(angle), 0.0f, std::cos(angle));
        AddVertex(mesh, out * point.radius + kUp * point.y,
                  glm::normalize(out * point.normal.x + kUp * point.normal.y),
                  glm::vec2(static_cast<float>(i) / segments, along[k] / length));
      }
    }
    for (std::uint32_t k = 0; k + 1 < strip.size(); ++k) {
      for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t a = first + k * ring + i;
        const std::uint32_t b = a + 1;
        const std::uint32_t c = a + ring + 1;
        const std::uint32_t d = a + ring;
        // On the axis a whole ring falls on one point, so a quad there would have one triangle of
        // no area. With radius 0 at k, a and b coincide and b is left out; with radius 0 at k + 1,
        // c and d coincide and c is left out.
        if (strip[k].radius <= 0.0f) {
          AddTriangle(mesh, a, c, d);
        } else if (strip[k + 1].radius <= 0.0f) {
          AddTriangle(mesh, a, b, d);
        } else {
          AddQuad(mesh, a, b, c, d);
        }
      }
    }
  }
}

void Require(bool condition, const char* message) {
  if (!condition) {
    throw std::invalid_argument(message);
  }
}

// The builders write straight into the lists, so the bounds are stale until this call.
Mesh Finished(Mesh mesh) {
  mesh.MarkChanged();
  return mesh;
}

} // namespace

Mesh MeshBuilder::Box(const glm::vec3& size) {
  Require(glm::all(glm::greaterThan(size, glm::vec3(0.0f))), "a box needs a positive size");
  return BevelledBox(size, 0.0f);
}

Mesh MeshBuilder::BevelledBox(const glm::vec3& size, float bevel) {
  Require(glm::all(glm::greaterThan(size, glm::vec3(0.0f))), "a box needs a positive size");
  const glm::vec3 half = size * 0.5f;
  // Stopping just short of the smallest half size keeps the flat faces from shrinking to nothing
  // or turning inside out. A 2 m cube with a bevel of 5 is cut by 0.99, leaving inner at 0.01.
  const float cut = std::clamp(bevel, 0.0f, std::min({half.x, half.y, half.z}) * 0.99f);
  const glm::vec3 inner = half - glm::vec3(cut);
  // A box corner (signs sx, sy, sz) pushed out along one axis.
  auto corner = [&](const glm::vec3& signs, int axis) {
    // For a 2 m cube with a 0.1 bevel, signs (1, 1, 1) and axis 0 give (1, 0.9, 0.9). The three
    // axes thus give the three points that replace one sharp corner.
    glm::vec3 p = signs * inner;
    p[axis] += signs[axis] * cut;
    return p;
  };
  Mesh mesh;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      const int a1 = (axis + 1) % 3;
      const int a2 = (axis + 2) % 3;
      std::vector<glm::vec3> points;
      for (float s1 : {-1.0f, 1.0f}) {
        for (float s2 : {-1.0f, 1.0f}) {
          glm::vec3 signs(0.0f);
          signs[axis] = s;
          signs[a1] = s1;
          signs[a2] = s2;
          points.push_back(corner(signs, axis));
        }
      }
      glm::vec3 normal(0.0f);
      normal[axis] = s;
      AddPolygon(mesh, points, normal);
    }
  }
  // Without a bevel the edge and corner pieces would have no area. A plain box ends here with 24
  // vertices and 12 triangles; a bevelled one goes on to 96 vertices and 44 triangles.
  if (cut <= 0.0f) {
    return Finished(std::move(mesh));
  }
  // The cut edges: between the faces of axes a and b, running along the third axis.
  for (int along = 0; along < 3; ++along) {
    const int a = (along + 1) % 3;
    const int b = (along + 2) % 3;
    for (float sa : {-1.0f, 1.0f}) {
      for (float sb : {-1.0f, 1.0f}) {
        std::vector<glm::vec3> points;
        for (float sc : {-1.0f, 1.0f}) {
          glm::vec3 signs(0.0f);
          signs[a] = sa;
          signs[b] = sb;
          signs[along] = sc;
          // At both ends of the edge, one point belongs to the face of axis a and one to the face
          // of axis b, so the strip meets both faces exactly.
          points.push_back(corner(signs, a));
          points.push_back(corner(signs, b));
        }
        glm::vec3 normal(0.0f);
        normal[a] = sa;
        normal[b] = sb;
        AddPolygon(mesh, points, glm::normalize(normal));
      }
    }
  }
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        const glm::vec3 signs(sx, sy, sz);
        AddPolygon(mesh, {corner(signs, 0), corner(signs, 1), corner(signs, 2)},
                   glm::normalize(signs));
      }
    }
  }
  return Finished(std::move(mesh));
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments) {
  Require(radius > 0.0f && height > 0.0f, "a cylinder needs a positive radius and height");
  Require(segments >= 3, "a cylinder needs at least 3 segments");
  const float top = height * 0.5f;
  Mesh mesh;
  // Three strips: top cap, side, bottom cap. The rims are repeated with different normals so the
  // caps shade flat and the side round. With 24 segments that makes 150 vertices and 96 triangles.
  Lathe(mesh,
        {{{0.0f, top, {0.0f, 1.0f}}, {radius, top, {0.0f, 1.0f}}},
         {{radius, top, {1.0f, 0.0f}}, {radius, -top, {1.0f, 0.0f}}},
         {{radius, -top, {0.0f, -1.0f}}, {0.0f, -top, {0.0f, -1.0f}}}},
        segments);
  return Finished(std::move(mesh));
}

Mesh MeshBuilder::Plane(const glm::vec2& size, const glm::ivec2& cells, const glm::vec2& uvTiles) {
  Require(size.x > 0.0f && size.y > 0.0f, "a plane needs a positive size");
  Require(cells.x >= 1 && cells.y >= 1, "a plane needs at least one cell each way");
  Mesh mesh;
  for (int j = 0; j <= cells.y; ++j) {
    for (int i = 0; i <= cells.x; ++i) {
      const glm::vec2 t(static_cast<float>(i) / cells.x, static_cast<float>(j) / cells.y);
      // The second component of size runs along z. Subtracting 0.5 centres the grid on the origin.
      AddVertex(mesh, glm::vec3((t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y), kUp,
                t * uvTiles);
    }
  }
  const auto row = static_cast<std::uint32_t>(cells.x + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells.y); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells.x); ++i) {
      const std::uint32_t a = j * row + i;
      // Vertices lie row by row. With 2 by 1 cells a row holds 3, so the second cell has corners
      // 1, 2, 5 and 4.
      AddQuad(mesh, a, a + 1, a + row + 1, a + row);
    }
  }
  return Finished(std::move(mesh));
}

Mesh MeshBuilder::Sphere(float radius, int segments, int rings) {
  Require(radius > 0.0f, "a sphere needs a positive radius");
  // Two rings are the least that put a circle of points between the poles.
  Require(segments >= 3 && rings >= 2, "a sphere needs at least 3 segments and 2 rings");
  std::vector<LathePoint> strip;
  for (int k = 0; k <= rings; ++k) {
    const float polar = glm::pi<float>() * static_cast<float>(k) / rings;
    // The unit direction serves as both the normal and, times the radius, the position. Its
    // outward part is set to exactly 0 at the poles, because the sine of a rounded pi is not, and
    // Lathe looks for a radius of 0 to close the end.
    const glm::vec2 normal(k == 0 || k == rings ? 0.0f : std::sin(polar), std::cos(polar));
    strip.push_back({radius * normal.x, radius * normal.y, normal});
  }
  Mesh mesh;
  Lathe(mesh, {strip}, segments);
  return Finished(std::move(mesh));
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments, int ringsPerEnd) {
  Require(radius > 0.0f && height >= 2.0f * radius,
          "a capsule needs a positive radius and a height of at least two radii");
  Require(segments >= 3 && ringsPerEnd >= 1, "a capsule needs at least 3 segments and 1 ring");
  // Half the length of the straight wall. A radius of 0.5 and a height of 2 give 0.5, so the domes
  // are centred at y = 0.5 and y = -0.5.
  const float straight = height * 0.5f - radius;
  std::vector<LathePoint> strip;
  for (int end = 0; end < 2; ++end) {
    const float centre = end == 0 ? straight : -straight;
    for (int k = 0; k <= ringsPerEnd; ++k) {
      // The top dome goes from 0 to a quarter turn and the bottom one from there to a half turn.
      // Both include the equator, and the strip between those two equal radii is the wall.
      const float polar =
          glm::half_pi<float>() * (static_cast<float>(k) / ringsPerEnd + static_cast<float>(end));
      const bool pole = (end == 0 && k == 0) || (end == 1 && k == ringsPerEnd);
      const glm::vec2 normal(pole ? 0.0f : std::sin(polar), std::cos(polar));
      strip.push_back({radius * normal.x, centre + radius * normal.y, normal});
    }
  }
  Mesh mesh;
  Lathe(mesh, {strip}, segments);
  return Finished(std::move(mesh));
}

Mesh MeshBuilder::Extrude(const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path,
                          float metresPerRepeat) {
  Require(profile.size() >= 2, "an extrusion needs a profile of at least 2 points");
  Require(path.size() >= 2, "an extrusion needs a path of at least 2 points");
  Require(metresPerRepeat > 0.0f, "an extrusion needs a positive texture repeat length");
  const std::size_t count = path.size();
  // Each path point's frame; at a bend the profile widens so the sides stay parallel.
  std::vector<glm::vec3> rights(count);
  std::vector<glm::vec3> ups(count);
  std::vector<float> widen(count, 1.0f);
  std::vector<float> along(count, 0.0f);
  auto flatRight = [](const glm::vec3& direction) {
    // Always level, so the profile does not roll sideways on a slope. A vertical direction has no
    // level side axis of its own and falls back to x.
    const glm::vec3 right = glm::cross(kUp, direction);
    return glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3 before = path[i] - path[i == 0 ? 0 : i - 1];
    const glm::vec3 after = path[i + 1 < count ? i + 1 : i] - path[i];
    // The mean of the directions in and out, each normalised first so that a long segment does not
    // outweigh a short one. At the ends one of them is zero and the other decides alone.
    const glm::vec3 tangent =
        glm::normalize((glm::length(before) > 0.0f ? glm::normalize(before) : glm::vec3(0.0f)) +
                       (glm::length(after) > 0.0f ? glm::normalize(after) : glm::vec3(0.0f)));
    rights[i] = flatRight(tangent);
    ups[i] = glm::normalize(glm::cross(tangent, rights[i]));
    const glm::vec3 segment = i + 1 < count ? after : before;
    // At a level right-angle bend the side axis is 45 degrees off the segment's, the dot product
    // is 0.707 and the profile widens 1.414 times. The 0.3 limit caps this at about 3.33, so sharp
    // bends do not shoot out long spikes.
    widen[i] = 1.0f / std::max(glm::dot(rights[i], flatRight(segment)), 0.3f);
    if (i > 0) {
      along[i] = along[i - 1] + glm::length(before);
    }
  }
  std::vector<float> across(profile.size(), 0.0f);
  for (std::size_t j = 1; j < profile.size(); ++j) {
    across[j] = across[j - 1] + glm::length(profile[j] - profile[j - 1]);
  }
  const float profileLength = std::max(across.back(), 1e-6f);

  Mesh mesh;
  for (std::size_t j = 0; j + 1 < profile.size(); ++j) {
    const glm::vec2 direction = profile[j + 1] - profile[j];
    const glm::vec2 left = glm::length(direction) > 0.0f
                               ? glm::normalize(glm::vec2(-direction.y, direction.x))
                               : glm::vec2(0.0f, 1.0f);
    // Every profile segment has its own vertices, so the profile's corners stay sharp, while
    // neighbouring spans along the path share theirs and shade smoothly. A 3-point profile on a
    // 4-point path gives 16 vertices and 12 triangles.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t i = 0; i < count; ++i) {
      const glm::vec3 normal = glm::normalize(rights[i] * left.x + ups[i] * left.y);
      for (std::size_t end = 0; end < 2; ++end) {
        const glm::vec2 p = profile[j + end];
        // Only the sideways part is widened; the height of the profile stays the same through a
        // bend.
        AddVertex(mesh, path[i] + rights[i] * (p.x * widen[i]) + ups[i] * p.y, normal,
                  glm::vec2(across[j + end] / profileLength, along[i] / metresPerRepeat));
      }
    }
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
      const std::uint32_t a = first + 2 * i;
      // Each path point added two vertices, so a + 2 and a + 3 are the same two profile ends at
      // the next path point.
      AddQuad(mesh, a, a + 1, a + 3, a + 2);
    }
  }
  return Finished(std::move(mesh));
}

} // namespace citybus
