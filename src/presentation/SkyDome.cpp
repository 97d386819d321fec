/*
 * Builds a sphere-like mesh seen from inside and keeps it centred on the main camera as a painted
 * sky. AddTo creates the renderer and hands it to the dome, SetMaterial decides whether it shows,
 * and LateUpdate moves and scales it. SetMaterial only stores the material while there is no
 * renderer.
 */
#include "presentation/SkyDome.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {

SkyDome& SkyDome::AddTo(SceneObject& object) {
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.mesh = std::make_shared<Mesh>(DomeMesh());
  renderer.castShadows = false;
  renderer.receiveShadows = false;
  renderer.SetEnabled(false);
  auto& dome = object.AddComponent<SkyDome>();
  dome.renderer_ = &renderer;
  return dome;
}

void SkyDome::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  if (renderer_ == nullptr) {
    return;
  }
  renderer_->materials.clear();
  if (material_) {
    renderer_->materials.push_back(material_);
  }
  renderer_->SetEnabled(material_ != nullptr);
}

void SkyDome::LateUpdate() {
  const RenderWorld* world = GetEngine().Services().render;
  const Camera* camera = world != nullptr ? world->MainCamera() : nullptr;
  if (camera == nullptr) {
    return;
  }
  GetTransform().SetPosition(camera->GetTransform().Position());
  // The mesh has radius 1, so the scale is the radius itself: a far plane at 1000 gives 900.
  GetTransform().localScale = glm::vec3(camera->farClip * kFarShare);
}

Mesh SkyDome::DomeMesh(int segments, int rings) {
  Mesh mesh;
  const float lowest = -glm::radians(kBelowHorizonDegrees);
  // Each ring has one vertex more than its segments: the first and last share a place but carry u
  // 0 and 1, so the texture closes without running backwards across the last segment.
  const auto ring = static_cast<std::uint32_t>(segments + 1);
  for (int k = 0; k <= rings; ++k) {
    const float v = static_cast<float>(k) / rings;
    // With the default 24 rings, ring 0 lies at -90 degrees, ring 12 at the horizon and ring 24 at
    // the zenith.
    const float elevation = lowest + (glm::half_pi<float>() - lowest) * v;
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / segments;
      const float azimuth = glm::two_pi<float>() * u;
      const glm::vec3 out{std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                          std::cos(elevation) * std::cos(azimuth)};
      mesh.positions.push_back(out);
      mesh.normals.push_back(-out);
      mesh.uvs.emplace_back(u, v);
    }
  }
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(rings); ++k) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      // With 48 segments a ring holds 49 vertices, so the first quad is a 0, b 1, c 50, d 49.
      const std::uint32_t a = k * ring + j;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + ring + 1;
      const std::uint32_t d = a + ring;
      // Facing the centre: the dome is seen from inside.
      mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
    }
  }
  mesh.MarkChanged();
  return mesh;
}

} // namespace citybus
