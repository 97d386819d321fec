/*
 * Registers a mesh with a RenderWorld and takes it out again, and has the world's static geometry
 * rebuilt when a static renderer is shown or hidden.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderWorld.h"

namespace citybus {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh(std::move(mesh)), materials{std::move(material)} {}

MeshRenderer::~MeshRenderer() {
  // Done here because in the base class's destructor a virtual call would no longer reach this
  // class's Leave.
  LeaveWorldNow();
}

void MeshRenderer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  // Static meshes are drawn from merged batches, so a changed flag shows only after a new merge.
  if (isStatic && World() != nullptr) {
    World()->MarkStaticChanged();
  }
}

const Material* MeshRenderer::MaterialFor(std::size_t subMesh) const {
  if (materials.empty()) {
    return nullptr;
  }
  return materials[std::min(subMesh, materials.size() - 1)].get();
}

void MeshRenderer::Join(RenderWorld& world) {
  world.Add(*this);
}

void MeshRenderer::Leave(RenderWorld& world) {
  world.Remove(*this);
}

} // namespace citybus
