/*
 * Copies a lightmap place between this object's MeshRenderer and the behaviour's own fields:
 * ApplyData writes it to the renderer, GetData reads it back.
 */
#include "presentation/UpdateLightmaps.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace citybus {

void UpdateLightmaps::OnEnable() {
  ApplyData();
}

void UpdateLightmaps::ApplyData() {
  MeshRenderer* renderer = Object().GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    return;
  }
  renderer->lightmapIndex = Index;
  // TilingOffset is what reaches the renderer; changing ScaleOffset alone has no effect here.
  renderer->lightmapScaleOffset = TilingOffset;
  // A batched renderer's lightmap place is copied into its batch, which must be rebuilt.
  if (renderer->isStatic && renderer->World() != nullptr) {
    renderer->World()->MarkStaticChanged();
  }
}

void UpdateLightmaps::GetData() {
  const MeshRenderer* renderer = Object().GetComponent<MeshRenderer>();
  // Without a MeshRenderer the stored place is kept untouched.
  if (renderer == nullptr) {
    return;
  }
  Index = renderer->lightmapIndex;
  ScaleOffset = renderer->lightmapScaleOffset;
  TilingOffset = renderer->lightmapScaleOffset;
}

} // namespace citybus
