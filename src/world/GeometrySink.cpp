/*
 * Gathers world-space triangles into one mesh per material name and ground chunk, then turns the
 * filled meshes into static scene objects in a single pass. Callers append through the reference
 * they are given, and nothing reaches the scene until the meshes are emitted. Emitting empties the
 * collection, so triangle counts must be read before it.
 */
#include "world/GeometrySink.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "world/LightmapAtlas.h"
#include "world/WorldSurface.h"

#include <cmath>

namespace citybus {

Mesh& GeometrySink::At(SurfaceKind kind, const std::shared_ptr<Material>& material,
                       const glm::vec3& at) {
  // Floor, not truncation, keeps chunks equal across zero: x = -10 gives chunk -1, where a plain
  // cast would give 0 and make that chunk twice as wide.
  const int x = static_cast<int>(std::floor(at.x / kChunkSize));
  const int z = static_cast<int>(std::floor(at.z / kChunkSize));
  // Keyed by name, not address, so the objects come out in the same order on every run.
  Batch& batch = batches_[{material->name, x, z}];
  batch.kind = kind;
  batch.material = material;
  return batch.mesh;
}

std::size_t GeometrySink::Emit(Scene& scene, SceneObject& parent) {
  std::size_t made = 0;
  for (auto& [key, batch] : batches_) {
    if (batch.mesh.indices.empty()) {
      continue;
    }
    const auto& [name, x, z] = key;
    SceneObject& object = scene.CreateObject(std::string(SurfaceKindName(batch.kind)) + "." + name +
                                                 "@" + std::to_string(x) + "," + std::to_string(z),
                                             &parent);
    object.AddComponent<WorldSurface>(batch.kind);
    // Unwrap works on the mesh in place, so it must run before the move below hands the vertices
    // to the renderer.
    LightmapAtlas::Unwrap(batch.mesh);
    batch.mesh.MarkChanged();
    auto& renderer = object.AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(std::move(batch.mesh)), batch.material);
    renderer.isStatic = true;
    // Flat ground throws no shadow worth a second pass.
    switch (batch.kind) {
    case SurfaceKind::Road:
    case SurfaceKind::LaneMarking:
    case SurfaceKind::Pavement:
    case SurfaceKind::Kerb:
    case SurfaceKind::Grass:
    case SurfaceKind::Verge:
      renderer.castShadows = false;
      break;
    default:
      break;
    }
    ++made;
  }
  batches_.clear();
  return made;
}

std::size_t GeometrySink::TriangleCount() const {
  std::size_t count = 0;
  for (const auto& [key, batch] : batches_) {
    count += batch.mesh.TriangleCount();
  }
  return count;
}

} // namespace citybus
