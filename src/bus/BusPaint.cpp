#include "bus/BusPaint.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace citybus {

int BusPaint::Apply(SceneObject& bus, glm::vec3 colour) {
  int painted = 0;
  for (MeshRenderer* renderer : bus.GetComponentsInChildren<MeshRenderer>(true)) {
    for (const std::shared_ptr<Material>& material : renderer->materials) {
      if (material != nullptr && material->name == kMaterial) {
        material->baseColour = glm::vec4(colour, material->baseColour.a);
        ++painted;
      }
    }
  }
  return painted;
}

glm::vec3 BusPaint::Worn(const SceneObject& bus) {
  for (const MeshRenderer* renderer : bus.GetComponentsInChildren<MeshRenderer>(true)) {
    for (const std::shared_ptr<Material>& material : renderer->materials) {
      if (material != nullptr && material->name == kMaterial) {
        return glm::vec3(material->baseColour);
      }
    }
  }
  return glm::vec3(0.0f);
}

} // namespace citybus
