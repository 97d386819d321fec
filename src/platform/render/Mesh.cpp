/*
 * Keeps a mesh's bounds, version and identity in step with its public vertex and index lists. The
 * lists can be edited from outside, so nothing here notices a change until MarkChanged runs;
 * Append and assignment from another mesh end by calling it. Problem only compares the lists with
 * each other and changes nothing.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <fmt/format.h>

namespace citybus {

namespace {

// Atomic, so meshes made on different threads still get different ids.
std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

} // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// The copy has an id of its own, so its version can start again at 0 without being taken for the
// source. Declaring the copy operations leaves the class without implicit moves, so std::move of a
// mesh comes through here too.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions), normals(other.normals), uvs(other.uvs),
      lightmapUvs(other.lightmapUvs), indices(other.indices), submeshes(other.submeshes),
      id_(NextMeshId()), bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    lightmapUvs = other.lightmapUvs;
    indices = other.indices;
    submeshes = other.submeshes;
    // The id stays the same here, so the raised version is what tells the old contents from the
    // new.
    MarkChanged();
  }
  return *this;
}

void Mesh::MarkChanged() {
  // Starts from fresh bounds rather than growing the old ones, so points that were removed no
  // longer count.
  bounds_ = Bounds{};
  for (const glm::vec3& p : positions) {
    bounds_.Add(p);
  }
  ++version_;
}

SubMesh Mesh::GetSubMesh(std::size_t index) const {
  if (submeshes.empty()) {
    return SubMesh{0, static_cast<std::uint32_t>(indices.size())};
  }
  // Throws std::out_of_range for an index past the list, whereas the empty case above accepts any
  // index.
  return submeshes.at(index);
}

std::optional<std::string> Mesh::Problem() const {
  const std::size_t count = positions.size();
  if (normals.size() != count) {
    return fmt::format("{} normals for {} positions", normals.size(), count);
  }
  if (!uvs.empty() && uvs.size() != count) {
    return fmt::format("{} uvs for {} positions", uvs.size(), count);
  }
  if (!lightmapUvs.empty() && lightmapUvs.size() != count) {
    return fmt::format("{} lightmap uvs for {} positions", lightmapUvs.size(), count);
  }
  if (indices.size() % 3 != 0) {
    return fmt::format("{} indices is not a whole number of triangles", indices.size());
  }
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= count) {
      return fmt::format("index {} at {} is past the {} positions", indices[i], i, count);
    }
  }
  for (std::size_t s = 0; s < submeshes.size(); ++s) {
    const SubMesh& sub = submeshes[s];
    if (sub.indexCount % 3 != 0 || std::size_t(sub.firstIndex) + sub.indexCount > indices.size()) {
      return fmt::format("submesh {} ({} indices from {}) does not fit {} indices", s,
                         sub.indexCount, sub.firstIndex, indices.size());
    }
  }
  return std::nullopt;
}

void Mesh::Append(const Mesh& other, const glm::mat4& matrix) {
  const bool wasEmpty = positions.empty();
  // An empty mesh takes over other's choice of uvs. Otherwise this mesh's own choice stands, to
  // keep one uv per position or none: missing uvs are filled with zeros and unwanted ones are
  // dropped.
  const bool withUvs = wasEmpty ? !other.uvs.empty() : !uvs.empty();
  const bool withLightmapUvs = wasEmpty ? !other.lightmapUvs.empty() : !lightmapUvs.empty();
  const auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals at right angles to surfaces under uneven scale, and needs
  // an invertible matrix. Scaling x by 2 turns the direction (1, 1, 0) into (0.5, 1, 0) before
  // normalising.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(glm::vec3(matrix * glm::vec4(other.positions[i], 1.0f)));
    normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
    if (withUvs) {
      uvs.push_back(other.uvs.empty() ? glm::vec2(0.0f) : other.uvs[i]);
    }
    if (withLightmapUvs) {
      lightmapUvs.push_back(other.lightmapUvs.empty() ? glm::vec2(0.0f) : other.lightmapUvs[i]);
    }
  }
  // A mirroring matrix (one negative scale) turns the winding inside out; swap two corners back.
  const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[i + (mirrored ? 2 : 1)]);
    indices.push_back(base + other.indices[i + (mirrored ? 1 : 2)]);
  }
  if (!submeshes.empty()) {
    // Stretches the last submesh to the new end of the indices. Without a submesh list there is
    // nothing to do, as the implied one covers them all.
    submeshes.back().indexCount =
        static_cast<std::uint32_t>(indices.size()) - submeshes.back().firstIndex;
  }
  MarkChanged();
}

} // namespace citybus
