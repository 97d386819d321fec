/*
 * Merges submeshes of static renderers into batches that share a material, lightmap, shadow flags,
 * layer and grid cell. Build first sorts the submeshes into groups by key, then gives each group
 * one world-space mesh, copied by AppendPart or lent by a lone renderer that needs no change.
 * CutIntoParts then orders each mesh's triangles by ground square, giving ranges with their own
 * bounds. Groups come out in key order, material address first, so the order of the result may
 * vary between runs.
 */
#include "platform/render/StaticBatcher.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace citybus {

namespace {

using BatchKey = std::tuple<const Material*, int, bool, bool, int, int, int>;

// Copies one submesh of a renderer's mesh into the batch, moved into the world.
void AppendPart(StaticBatch& batch, const MeshRenderer& renderer, std::size_t subMeshIndex,
                const glm::mat4& model, std::vector<std::int64_t>& remap) {
  const Mesh& source = *renderer.mesh;
  Mesh& target = *batch.mesh;
  const SubMesh part = source.GetSubMesh(subMeshIndex);
  // The inverse transpose keeps normals at right angles to their surfaces under uneven scaling;
  // the model must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  // A mirroring transform reverses the winding, so two corners are swapped below to keep the front
  // faces in front.
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  const glm::vec4 so = renderer.lightmapScaleOffset;
  // Maps source vertices to batch vertices, with -1 for not copied yet, so triangles of this
  // submesh share vertices as before. It is reset for each part because indices from another mesh
  // mean nothing here.
  remap.assign(source.positions.size(), -1);
  auto vertex = [&](std::uint32_t index) {
    if (remap[index] < 0) {
      remap[index] = static_cast<std::int64_t>(target.positions.size());
      target.positions.push_back(glm::vec3(model * glm::vec4(source.positions[index], 1.0f)));
      target.normals.push_back(glm::normalize(normalMatrix * source.normals[index]));
      // A mesh without uvs still gets zeros, which keeps the uv array as long as the positions.
      const glm::vec2 uv = source.uvs.empty() ? glm::vec2(0.0f) : source.uvs[index];
      target.uvs.push_back(uv);
      if (batch.lightmapIndex >= 0) {
        const glm::vec2 lm = source.lightmapUvs.empty() ? uv : source.lightmapUvs[index];
        // The renderer's scale and offset are baked in, as one batch may hold renderers with
        // different ones. With (0.25, 0.25, 0.5, 0), the uv (0.5, 0.5) becomes (0.625, 0.125).
        target.lightmapUvs.push_back(lm * glm::vec2(so.x, so.y) + glm::vec2(so.z, so.w));
      }
    }
    return static_cast<std::uint32_t>(remap[index]);
  };
  const std::uint32_t end = part.firstIndex + part.indexCount;
  // Leftover indices that make no whole triangle are dropped: 7 indices give two triangles.
  for (std::uint32_t i = part.firstIndex; i + 2 < end; i += 3) {
    const std::uint32_t a = vertex(source.indices[i]);
    const std::uint32_t b = vertex(source.indices[i + 1]);
    const std::uint32_t c = vertex(source.indices[i + 2]);
    target.indices.insert(target.indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
  }
}

// A renderer alone in its batch whose mesh is already where it is drawn (in world space, one
// submesh, its lightmap uvs as they are) lends the batch its mesh instead of a copy: the city's
// geometry, merged by the world itself, is kept once instead of twice.
bool DrawnAsItIs(const MeshRenderer& renderer, const glm::mat4& model) {
  // The comparison is exact on purpose: even a tiny offset has to be applied by copying.
  return renderer.mesh->SubMeshCount() == 1 && model == glm::mat4(1.0f) &&
         renderer.lightmapScaleOffset == glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
}

struct Part {
  const MeshRenderer* renderer;
  std::size_t subMesh;
  glm::mat4 model;
};

} // namespace

void StaticBatcher::CutIntoParts(StaticBatch& batch) {
  // For a lent mesh this is the renderer's own, so its index list is reordered in place; the
  // vertices stay put.
  Mesh& mesh = *batch.mesh;
  const std::size_t triangles = mesh.indices.size() / 3;
  std::vector<std::pair<std::pair<int, int>, std::uint32_t>> order;
  order.reserve(triangles);
  for (std::uint32_t t = 0; t < triangles; ++t) {
    const glm::vec3 middle =
        (mesh.positions[mesh.indices[3 * t]] + mesh.positions[mesh.indices[3 * t + 1]] +
         mesh.positions[mesh.indices[3 * t + 2]]) /
        3.0f;
    // Flooring matters below zero: a plain cast would put -0.5 and 0.5 squares both in square 0,
    // making it double width.
    order.push_back({{static_cast<int>(std::floor(middle.x / kPartSize)),
                      static_cast<int>(std::floor(middle.z / kPartSize))},
                     t});
  }
  // Stable, so triangles within a square keep the order they were made in.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.indices.size());
  batch.parts.clear();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // After sorting, a square's triangles are adjacent, so a change of square starts a new part at
    // the current end of the indices.
    if (i == 0 || order[i].first != order[i - 1].first) {
      batch.parts.push_back({Bounds{}, SubMesh{static_cast<std::uint32_t>(indices.size()), 0}});
    }
    StaticBatch::Part& part = batch.parts.back();
    for (int corner = 0; corner < 3; ++corner) {
      const std::uint32_t index = mesh.indices[3 * order[i].second + corner];
      indices.push_back(index);
      // Whole triangles are counted, so bounds may reach past the square and overlap their
      // neighbours.
      part.bounds.Add(mesh.positions[index]);
    }
    part.range.indexCount += 3;
  }
  // A mesh already in order is left alone and not marked as changed.
  if (indices != mesh.indices) {
    mesh.indices = std::move(indices);
    mesh.MarkChanged();
  }
}

std::vector<StaticBatch> StaticBatcher::Build(const std::vector<const MeshRenderer*>& renderers) {
  std::map<BatchKey, std::pair<StaticBatch, std::vector<Part>>> batches;
  for (const MeshRenderer* renderer : renderers) {
    if (!renderer->mesh || renderer->mesh->Problem()) {
      continue;
    }
    const glm::mat4 model = renderer->GetTransform().LocalToWorld();
    const Bounds world = renderer->mesh->LocalBounds().Transformed(model);
    // The half centres cells on multiples of kCellSize, so cell 0 runs from -0.5 to 0.5 cells. The
    // centre of the bounds picks one cell for the whole renderer, however far it sticks out.
    const int cellX = static_cast<int>(std::floor(world.Centre().x / kCellSize + 0.5f));
    const int cellZ = static_cast<int>(std::floor(world.Centre().z / kCellSize + 0.5f));
    for (std::size_t s = 0; s < renderer->mesh->SubMeshCount(); ++s) {
      // Submeshes beyond the material list reuse its last entry: three submeshes with two
      // materials take 0, 1, 1.
      const std::shared_ptr<Material> material =
          renderer->materials.empty()
              ? nullptr
              : renderer->materials[std::min(s, renderer->materials.size() - 1)];
      const BatchKey key{material.get(),
                         renderer->lightmapIndex,
                         renderer->castShadows,
                         renderer->receiveShadows,
                         renderer->Object().Layer(),
                         cellX,
                         cellZ};
      auto [entry, made] = batches.try_emplace(key);
      StaticBatch& batch = entry->second.first;
      if (made) {
        batch.material = material;
        batch.lightmapIndex = renderer->lightmapIndex;
        batch.castShadows = renderer->castShadows;
        batch.receiveShadows = renderer->receiveShadows;
        batch.layer = renderer->Object().Layer();
      }
      entry->second.second.push_back({renderer, s, model});
      // A renderer's submeshes arrive one after another, so checking the last member is enough to
      // list it once when several share a batch.
      if (batch.members.empty() || batch.members.back() != renderer) {
        batch.members.push_back(renderer);
      }
    }
  }
  std::vector<StaticBatch> result;
  result.reserve(batches.size());
  std::vector<std::int64_t> remap;
  for (auto& [key, entry] : batches) {
    auto& [batch, parts] = entry;
    if (parts.size() == 1 && DrawnAsItIs(*parts.front().renderer, parts.front().model)) {
      batch.mesh = parts.front().renderer->mesh;
    } else {
      batch.mesh = std::make_shared<Mesh>();
      for (const Part& part : parts) {
        AppendPart(batch, *part.renderer, part.subMesh, part.model, remap);
      }
      batch.mesh->MarkChanged();
    }
    // The vertices are in world space by now, so the mesh's local bounds are world bounds too.
    batch.bounds = batch.mesh->LocalBounds();
    CutIntoParts(batch);
    result.push_back(std::move(batch));
  }
  return result;
}

} // namespace citybus
