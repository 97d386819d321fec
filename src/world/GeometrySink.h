#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "world/SurfaceKind.h"

#include <map>
#include <memory>
#include <tuple>

namespace citybus {

class Scene;
class SceneObject;

// Collects a world's static geometry by material and by square chunk of the ground, then makes
// one static object per pair, named "<kind>.<material>@<x>,<z>" and carrying its WorldSurface,
// so the renderer can leave out whole chunks that are out of view.
class GeometrySink {
public:
  static constexpr float kChunkSize = 600.0f;

  // The mesh to add world-space triangles to, for a surface near `at`.
  Mesh& At(SurfaceKind kind, const std::shared_ptr<Material>& material, const glm::vec3& at);
  // One object per material and chunk under parent; returns how many.
  std::size_t Emit(Scene& scene, SceneObject& parent);
  std::size_t TriangleCount() const;

private:
  struct Batch {
    SurfaceKind kind = SurfaceKind::Road;
    std::shared_ptr<Material> material;
    Mesh mesh;
  };
  std::map<std::tuple<std::string, int, int>, Batch> batches_;
};

} // namespace citybus
