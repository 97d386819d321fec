/*
 * Picks the material list for the current weather at start and writes it over the renderer's
 * slots. With no AdsManager instance the day list is used, and a weather outside 0 to 2 leaves the
 * slots alone.
 */
#include "presentation/MeshReplacer.h"

#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace citybus {

void MeshReplacer::Start() {
  const int weather = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  if (weather == 0) {
    Replace(DayMaterial);
  } else if (weather == 1) {
    Replace(NightMaterial);
  } else if (weather == 2) {
    Replace(SnowMaterial);
  }
}

void MeshReplacer::Replace(const std::vector<std::shared_ptr<Material>>& materials) {
  MeshRenderer* renderer = Object().GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    Log::For("looks")->warn("\"{}\" has a MeshReplacer but no mesh renderer", Object().Path());
    return;
  }
  if (materials.size() != renderer->materials.size()) {
    Log::For("looks")->warn("\"{}\": {} materials for {} slots; the slots given are replaced",
                            Object().Path(), materials.size(), renderer->materials.size());
  }
  // Two materials for three slots leave the third slot as it was; a surplus material is ignored.
  const std::size_t count = std::min(materials.size(), renderer->materials.size());
  for (std::size_t i = 0; i < count; ++i) {
    renderer->materials[i] = materials[i];
  }
  // The slots were written directly, so the world has to be told that something static looks
  // different.
  if (renderer->isStatic && renderer->World() != nullptr) {
    renderer->World()->MarkStaticChanged();
  }
}

} // namespace citybus
