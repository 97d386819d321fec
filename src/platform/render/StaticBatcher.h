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
  std::shared_ptr<Mesh> mesh;
  // nullptr: plain grey.
  std::shared_ptr<Material> material;
  int lightmapIndex = -1;
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  Bounds bounds;
  std::vector<const MeshRenderer*> members;
};

// Merges static renderers by material, lightmap, shadow flags and layer, and by square cells of
// the ground so that a batch far outside the view can still be skipped.
class StaticBatcher {
public:
  static constexpr float kCellSize = 200.0f;

  // Renderers without a mesh, or with a mesh that does not hold together, are left out.
  static std::vector<StaticBatch> Build(const std::vector<const MeshRenderer*>& renderers);
};

} // namespace citybus
