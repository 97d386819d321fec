#pragma once

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace citybus {

// Draws a mesh at its object's transform, one material per submesh (the last material serves
// any submesh beyond the list; none at all draws plain grey).
//
// A static renderer never moves: when static renderers come or go, the next frame merges them
// into one batch per material, reading mesh, materials and pose at that moment. After changing
// those on a static renderer call RenderWorld::MarkStaticChanged.
class MeshRenderer : public RenderComponent {
public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  bool isStatic = false;
  // Which of the RenderWorld's lightmaps to multiply in (-1: none), and where this renderer's
  // part of it lies: lightmap uv = uv * scaleOffset.xy + scaleOffset.zw.
  int lightmapIndex = -1;
  glm::vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

  // Hidden but still in the world (its object keeps running).
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The material for a submesh, following the rule above (nullptr: plain grey).
  const Material* MaterialFor(std::size_t subMesh) const;

protected:
  void Join(RenderWorld& world) override;
  void Leave(RenderWorld& world) override;

private:
  bool enabled_ = true;
};

} // namespace citybus
