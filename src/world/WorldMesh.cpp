#include "world/WorldMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {

glm::mat4 WorldMesh::PoseMatrix(const glm::vec3& position, float yaw, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

void WorldMesh::Quad(Mesh& into, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                     const glm::vec3& d, glm::vec2 uvSize) {
  // Front faces wind so that cross(b - a, c - a) points out of the front.
  const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
  const auto first = static_cast<std::uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), {a, b, c, d});
  into.normals.insert(into.normals.end(), 4, normal);
  into.uvs.insert(into.uvs.end(), {{0.0f, 0.0f}, {uvSize.x, 0.0f}, uvSize, {0.0f, uvSize.y}});
  into.indices.insert(into.indices.end(),
                      {first, first + 1, first + 2, first, first + 2, first + 3});
}

void WorldMesh::Box(Mesh& into, const glm::vec3& base, const glm::vec3& size, float yaw,
                    glm::vec2 tile, unsigned faces) {
  const glm::mat4 m = PoseMatrix(base, yaw);
  const glm::vec3 h{size.x / 2.0f, size.y, size.z / 2.0f};
  auto p = [&](float x, float y, float z) { return glm::vec3(m * glm::vec4(x, y, z, 1.0f)); };
  const auto first = into.positions.size();
  if (faces & kSides) {
    Quad(into, p(-h.x, 0, h.z), p(h.x, 0, h.z), p(h.x, h.y, h.z), p(-h.x, h.y, h.z));
    Quad(into, p(h.x, 0, -h.z), p(-h.x, 0, -h.z), p(-h.x, h.y, -h.z), p(h.x, h.y, -h.z));
    Quad(into, p(h.x, 0, h.z), p(h.x, 0, -h.z), p(h.x, h.y, -h.z), p(h.x, h.y, h.z));
    Quad(into, p(-h.x, 0, -h.z), p(-h.x, 0, h.z), p(-h.x, h.y, h.z), p(-h.x, h.y, -h.z));
  }
  if (faces & kTop) {
    Quad(into, p(-h.x, h.y, -h.z), p(-h.x, h.y, h.z), p(h.x, h.y, h.z), p(h.x, h.y, -h.z));
  }
  if (faces & kBottom) {
    Quad(into, p(-h.x, 0, -h.z), p(h.x, 0, -h.z), p(h.x, 0, h.z), p(-h.x, 0, h.z));
  }
  // Planar uvs from the world position: up faces by x and z; sides along the face and up.
  for (auto i = first; i < into.positions.size(); ++i) {
    const glm::vec3 q = into.positions[i];
    const glm::vec3 n = into.normals[i];
    if (std::abs(n.y) > 0.5f) {
      into.uvs[i] = {q.x / tile.x, q.z / tile.x};
    } else {
      const float across = std::abs(n.x) > std::abs(n.z) ? q.z * -n.x : q.x * n.z;
      into.uvs[i] = {across / tile.x, (q.y - base.y) / tile.y};
    }
  }
}

void WorldMesh::Flat(Mesh& into, const glm::vec3& centre, glm::vec2 size, float yaw,
                     glm::vec2 tile) {
  const glm::mat4 m = PoseMatrix(centre, yaw);
  const glm::vec2 h = size / 2.0f;
  auto p = [&](float x, float z) { return glm::vec3(m * glm::vec4(x, 0.0f, z, 1.0f)); };
  // Counter-clockwise seen from above with x right and z forward: cross((b-a),(c-a)) is +y.
  const auto first = into.positions.size();
  Quad(into, p(-h.x, -h.y), p(-h.x, h.y), p(h.x, h.y), p(h.x, -h.y));
  for (auto i = first; i < into.positions.size(); ++i) {
    into.uvs[i] = {into.positions[i].x / tile.x, into.positions[i].z / tile.y};
  }
}

void WorldMesh::Fan(Mesh& into, const std::vector<glm::vec2>& outline, float y, glm::vec2 tile) {
  if (outline.size() < 3) {
    return;
  }
  auto at = [&](std::size_t i) { return glm::vec3(outline[i].x, y, outline[i].y); };
  // Up-facing triangles turn from z to x seen from above (cross(b - a, c - a) is +y).
  const glm::vec2 a = outline[1] - outline[0];
  const glm::vec2 b = outline[2] - outline[0];
  const bool reversed = a.y * b.x - a.x * b.y < 0.0f;
  std::vector<std::size_t> rim;
  for (std::size_t i = 1; i < outline.size(); ++i) {
    rim.push_back(reversed ? outline.size() - i : i);
  }
  const auto first = into.positions.size();
  // Two neighbouring triangles of the fan make one quad, so the light bake gives each its own
  // patch; an odd one out is a quad with its last corner doubled.
  for (std::size_t i = 0; i + 1 < rim.size(); i += 2) {
    const std::size_t last = std::min(i + 2, rim.size() - 1);
    Quad(into, at(0), at(rim[i]), at(rim[i + 1]), at(rim[last]));
  }
  for (auto i = first; i < into.positions.size(); ++i) {
    into.normals[i] = {0.0f, 1.0f, 0.0f};
    into.uvs[i] = {into.positions[i].x / tile.x, into.positions[i].z / tile.y};
  }
}

void WorldMesh::Band(Mesh& into, const std::vector<glm::vec2>& line, float y, float height,
                     glm::vec2 tile) {
  if (line.size() < 2) {
    return;
  }
  // The outside of the bend: the side of its chord that the line's middle bulges to.
  const glm::vec2 chord = line.back() - line.front();
  const glm::vec2 left{-chord.y, chord.x};
  const bool outLeft = glm::dot(line[line.size() / 2] - line.front(), left) > 0.0f;
  const glm::vec3 up{0.0f, height, 0.0f};
  float run = 0.0f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const glm::vec3 p{line[i].x, y, line[i].y};
    const glm::vec3 q{line[i + 1].x, y, line[i + 1].y};
    const float length = glm::length(q - p);
    // Seen from above with x right and z forward, cross(q - p, up) points to the left of the
    // way from p to q.
    const auto first = into.positions.size();
    if (outLeft) {
      Quad(into, p, q, q + up, p + up);
    } else {
      Quad(into, q, p, p + up, q + up);
    }
    const float u0 = run / tile.x;
    const float u1 = (run + length) / tile.x;
    const float v = height / tile.y;
    const glm::vec2 uv[4] = {{outLeft ? u0 : u1, 0.0f},
                             {outLeft ? u1 : u0, 0.0f},
                             {outLeft ? u1 : u0, v},
                             {outLeft ? u0 : u1, v}};
    for (int k = 0; k < 4; ++k) {
      into.uvs[first + static_cast<std::size_t>(k)] = uv[k];
    }
    run += length;
  }
}

void WorldMesh::Placed(Mesh& into, const Mesh& piece, const glm::mat4& matrix) {
  // Appends without refreshing the bounds each time: a chunk takes thousands of pieces and is
  // marked changed once, when it is finished.
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  for (std::size_t i = 0; i < piece.positions.size(); ++i) {
    into.positions.push_back(glm::vec3(matrix * glm::vec4(piece.positions[i], 1.0f)));
    into.normals.push_back(glm::normalize(normalMatrix * piece.normals[i]));
    into.uvs.push_back(piece.uvs.empty() ? glm::vec2(0.0f) : piece.uvs[i]);
  }
  for (std::uint32_t index : piece.indices) {
    into.indices.push_back(base + index);
  }
}

} // namespace citybus
