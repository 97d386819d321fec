#include "world/WorldMesh.h"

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
