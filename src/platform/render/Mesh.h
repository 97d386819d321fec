#pragma once

#include "platform/render/Bounds.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace citybus {

// A run of the index list drawn with one material.
struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// Triangles made in code. Front faces wind so that cross(b - a, c - a) points along the outward
// normal. uvs and lightmapUvs are optional (empty, or one per position); without lightmap uvs
// the lightmap is sampled with uvs. After editing the lists call MarkChanged so the bounds are
// refreshed and the renderer uploads the new data.
class Mesh {
public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec2> lightmapUvs;
  std::vector<std::uint32_t> indices;
  // Empty means one submesh covering every index.
  std::vector<SubMesh> submeshes;

  void MarkChanged();
  // Unique for the life of the program, so the renderer's uploads never mix two meshes up.
  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }
  const Bounds& LocalBounds() const { return bounds_; }

  std::size_t SubMeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
  SubMesh GetSubMesh(std::size_t index) const;
  std::size_t TriangleCount() const { return indices.size() / 3; }

  // What is wrong with the lists (sizes that disagree, an index past the end), or nothing.
  std::optional<std::string> Problem() const;

  // Appends other's triangles moved by matrix into this mesh's last submesh.
  void Append(const Mesh& other, const glm::mat4& matrix);

private:
  std::uint64_t id_;
  std::uint64_t version_ = 0;
  Bounds bounds_;
};

} // namespace citybus
