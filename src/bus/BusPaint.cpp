/*
 * Reads the colour back from the live materials, so a repaint through BusTemplate::SetBodyColour
 * shows in the next call; no separate copy is kept here.
 */
#include "bus/BusPaint.h"

#include "bus/BusParts.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace citybus {

glm::vec3 BusPaint::Worn(const SceneObject& bus) {
  for (const MeshRenderer* renderer : bus.GetComponentsInChildren<MeshRenderer>(true)) {
    for (const std::shared_ptr<Material>& material : renderer->materials) {
      if (material != nullptr && material->name == BusParts::kPaintName) {
        return glm::vec3(material->baseColour);
      }
    }
  }
  return glm::vec3(0.0f);
}

} // namespace citybus
