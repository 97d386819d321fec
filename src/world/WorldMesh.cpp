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
  const auto first = static_cast<std::uint32_t>(into.positions.size());
  for (glm::vec2 p : outline) {
    into.positions.emplace_back(p.x, y, p.y);
    into.normals.emplace_back(0.0f, 1.0f, 0.0f);
    into.uvs.emplace_back(p.x / tile.x, p.y / tile.y);
  }
  for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
    const glm::vec2 a = outline[i] - outline.front();
    const glm::vec2 b = outline[i + 1] - outline.front();
    // Seen from above with x right and z forward, an up-facing triangle turns from z to x.
    const float turn = a.y * b.x - a.x * b.y;
    if (std::abs(turn) < 1e-6f) {
      continue;
    }
    const auto j = first + static_cast<std::uint32_t>(i);
    into.indices.insert(into.indices.end(),
                        {first, turn > 0.0f ? j : j + 1, turn > 0.0f ? j + 1 : j});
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
  const float side = glm::dot(line[line.size() / 2] - line.front(), left) > 0.0f ? 1.0f : -1.0f;
  const auto first = static_cast<std::uint32_t>(into.positions.size());
  float run = 0.0f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const glm::vec2 along = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
    const glm::vec2 n = glm::normalize(glm::vec2(-along.y, along.x)) * side;
    if (i > 0) {
      run += glm::length(line[i] - line[i - 1]);
    }
    for (float up : {0.0f, height}) {
      into.positions.emplace_back(line[i].x, y + up, line[i].y);
      into.normals.emplace_back(n.x, 0.0f, n.y);
      into.uvs.emplace_back(run / tile.x, up / tile.y);
    }
  }
  for (std::uint32_t i = 0; i + 1 < line.size(); ++i) {
    const std::uint32_t a = first + 2 * i; // bottom here; a + 1 its top
    const glm::vec3 edge = into.positions[a + 2] - into.positions[a];
    const glm::vec3 n = into.normals[a];
    // cross(b - a, c - a) must point out of the front.
    const bool forward = glm::dot(glm::cross(edge, glm::vec3(0, 1, 0)), n) > 0.0f;
    const std::uint32_t b = forward ? a + 2 : a + 1;
    const std::uint32_t c = forward ? a + 3 : a + 3;
    const std::uint32_t d = forward ? a + 1 : a + 2;
    into.indices.insert(into.indices.end(), {a, b, c, a, c, d});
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
