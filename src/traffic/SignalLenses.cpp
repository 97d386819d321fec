/*
 * Merges small spheres, placed at the lamps of a junction's heads, into at most one mesh per
 * colour and hangs each mesh on a child object of the junction. The constructor makes the
 * materials once and each Add call reuses them, so one instance should serve all the junctions of
 * a world.
 */
#include "traffic/SignalLenses.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/TLGraphicsControlMY.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

namespace citybus {
namespace {

constexpr float kGlassShare = 0.92f;
constexpr float kFallbackRadius = 0.12f;

struct Glass {
  const char* name;
  glm::vec3 tint;
  SceneObject* TLGraphicsControlMY::*lamp;
};

// The index in this table is also the index into materials_, so its length must match that of the
// array in the header.
const std::array<Glass, 3> kGlass{{
    {"red", {0.2f, 0.03f, 0.02f}, &TLGraphicsControlMY::red},
    {"yellow", {0.2f, 0.13f, 0.02f}, &TLGraphicsControlMY::yellow},
    {"green", {0.02f, 0.15f, 0.06f}, &TLGraphicsControlMY::green},
}};

std::shared_ptr<Material> GlassMaterial(const Glass& glass) {
  auto material = std::make_shared<Material>(glm::vec4(glass.tint, 1.0f));
  material->name = std::string("signal_glass_") + glass.name;
  material->specular = 0.6f;
  material->shininess = 64.0f;
  return material;
}

// The lit lamp's own size, a little smaller, so the lit lamp hides its glass whole.
float GlassRadius(const SceneObject& lamp) {
  const auto* renderer = lamp.GetComponent<MeshRenderer>();
  if (renderer == nullptr || renderer->mesh == nullptr || renderer->mesh->LocalBounds().Empty()) {
    return kFallbackRadius;
  }
  // Half the mesh's own width times 0.92: a lamp 0.3 wide gives 0.138. The scale of the lamp's
  // object plays no part.
  return renderer->mesh->LocalBounds().Size().x * 0.5f * kGlassShare;
}

} // namespace

SignalLenses::SignalLenses() {
  for (std::size_t i = 0; i < kGlass.size(); ++i) {
    materials_[i] = GlassMaterial(kGlass[i]);
  }
}

void SignalLenses::Add(Scene& scene, SceneObject& junction,
                       const std::vector<TLGraphicsControlMY*>& heads) {
  const Transform& frame = junction.GetTransform();
  for (std::size_t i = 0; i < kGlass.size(); ++i) {
    const Glass& glass = kGlass[i];
    auto mesh = std::make_shared<Mesh>();
    for (TLGraphicsControlMY* head : heads) {
      const SceneObject* lamp = head == nullptr ? nullptr : head->*glass.lamp;
      if (lamp == nullptr) {
        continue;
      }
      const float radius = GlassRadius(*lamp);
      // Lamp positions are in world space while the mesh hangs under the junction, so they are
      // brought into the junction's space first.
      const glm::vec3 at = frame.InverseTransformPoint(lamp->GetTransform().Position());
      mesh->Append(MeshBuilder::Sphere(radius, 8, 6), glm::translate(glm::mat4(1.0f), at));
    }
    // Null heads and missing lamps add nothing, so a colour may end up without a sphere; no object
    // is made for it.
    if (mesh->positions.empty()) {
      continue;
    }
    mesh->MarkChanged();
    SceneObject& object = scene.CreateObject(junction.Name() + "_Glass_" + glass.name, &junction);
    auto& renderer = object.AddComponent<MeshRenderer>(mesh, materials_[i]);
    renderer.castShadows = false;
    renderer.isStatic = true;
  }
}

} // namespace citybus
