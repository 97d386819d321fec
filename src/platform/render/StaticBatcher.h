#pragma once

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace citybus {

class MeshRenderer;

// Static renderers sharing a material, merged into one world-space mesh drawn in one call.
struct StaticBatch {
  // A run of the mesh's triangles lying in one square of the ground, and what it covers.
  struct Part {
    Bounds bounds;
    SubMesh range;
  };
  std::shared_ptr<Mesh> mesh;
  // nullptr: plain grey.
  std::shared_ptr<Material> material;
  int lightmapIndex = -1;
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  Bounds bounds;
  // The mesh's triangles ordered by square of the ground, kPartSize on a side, one run each: the
  // renderer draws only the runs in view, in one call.
  std::vector<Part> parts;
  std::vector<const MeshRenderer*> members;
};

// Merges static renderers by material, lightmap, shadow flags and layer, and by square cells of
// the ground so that a batch far outside the view can still be skipped.
class StaticBatcher {
public:
  static constexpr float kCellSize = 200.0f;
  static constexpr float kPartSize = 100.0f;

  // Renderers without a mesh, or with a mesh that does not hold together, are left out. A mesh
  // lent to a batch as it is gets its triangles reordered into the batch's parts: the order of a
  // mesh's triangles means nothing to anyone but the renderer.
  static std::vector<StaticBatch> Build(const std::vector<const MeshRenderer*>& renderers);
  // Orders the batch mesh's triangles by kPartSize square of their middles and lists the runs.
  static void CutIntoParts(StaticBatch& batch);
};

} // namespace citybus
