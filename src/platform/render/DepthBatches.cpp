#include "platform/render/DepthBatches.h"

#include "platform/render/ShaderSources.h"

#include <cmath>
#include <epoxy/gl.h>
#include <map>
#include <tuple>

namespace citybus {

DepthBatches::~DepthBatches() {
  Free();
}

void DepthBatches::Free() {
  for (Group& group : groups_) {
    glDeleteVertexArrays(1, &group.vertexArray);
    glDeleteBuffers(1, &group.vertexBuffer);
    glDeleteBuffers(1, &group.indexBuffer);
  }
  groups_.clear();
}

namespace {

struct Gathered {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  Bounds bounds;
};

// Appends the batch's drawn triangles (its first submesh, as the renderer draws it).
void Append(Gathered& into, const StaticBatch& batch) {
  const Mesh& mesh = *batch.mesh;
  const SubMesh part = mesh.GetSubMesh(0);
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), mesh.positions.begin(), mesh.positions.end());
  const std::uint32_t end = part.firstIndex + part.indexCount;
  for (std::uint32_t i = part.firstIndex; i < end; ++i) {
    into.indices.push_back(base + mesh.indices[i]);
  }
  into.bounds.Add(batch.bounds);
}

} // namespace

void DepthBatches::Update(const std::vector<StaticBatch>& batches, std::uint64_t version) {
  if (version == version_) {
    return;
  }
  version_ = version;
  Free();
  std::map<std::tuple<int, int, int>, Gathered> gathered;
  for (const StaticBatch& batch : batches) {
    if (!batch.castShadows || !batch.mesh || batch.bounds.Empty() || batch.mesh->Problem()) {
      continue;
    }
    const glm::vec3 centre = batch.bounds.Centre();
    const int x = static_cast<int>(std::floor(centre.x / kCellSize));
    const int z = static_cast<int>(std::floor(centre.z / kCellSize));
    Append(gathered[{batch.layer, x, z}], batch);
  }
  for (auto& [key, g] : gathered) {
    if (g.indices.empty()) {
      continue;
    }
    Group group;
    group.layer = std::get<0>(key);
    group.bounds = g.bounds;
    group.indexCount = static_cast<std::uint32_t>(g.indices.size());
    glGenVertexArrays(1, &group.vertexArray);
    glGenBuffers(1, &group.vertexBuffer);
    glGenBuffers(1, &group.indexBuffer);
    glBindVertexArray(group.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, group.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.positions.size() * sizeof(glm::vec3)),
                 g.positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, group.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::kPositionSlot);
    glVertexAttribPointer(shaders::kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3),
                          nullptr);
    glBindVertexArray(0);
    groups_.push_back(group);
  }
}

} // namespace citybus
