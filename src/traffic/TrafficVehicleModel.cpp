/*
 * Assembles one traffic vehicle under a caller's root object, working from the fixed measurements
 * of its kind. The materials are made first, then body, wheels, lamps and engine are added under
 * the root; the fittings material serves both body and wheels. The caller gets back raw pointers
 * into that subtree, so they hold only while those objects live.
 */
#include "traffic/TrafficVehicleModel.h"

#include "bus/BusParts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/TrafficBikeBody.h"
#include "traffic/TrafficCarBody.h"
#include "traffic/TrafficEngineSound.h"
#include "traffic/TrafficVehicleLamps.h"
#include "traffic/TrafficVehicleShape.h"

#include <cassert>
#include <memory>
#include <vector>

namespace citybus {
namespace {

using M = TrafficVehicleMeshes;

// How far a tyre's outer face stands proud of the body's side.
constexpr float kProud = 0.012f;

struct Surfaces {
  std::shared_ptr<Material> paint;
  std::shared_ptr<Material> fittings;
  std::shared_ptr<Material> glass;
};

Surfaces SurfacesFor(TrafficVehicleKind kind, std::uint32_t variant) {
  Surfaces s;
  s.paint = BusParts::Surface(TrafficVehicleShape::Paint(kind, variant), 0.5f, 56.0f);
  s.paint->name = "TrafficPaint";
  // The base colour is white because the fittings take their hues from the palette texture, which
  // the Swatch uvs point into.
  s.fittings = BusParts::Surface(glm::vec3(1.0f), 0.3f, 32.0f);
  s.fittings->texture = M::Palette();
  s.fittings->name = "TrafficFittings";
  s.glass = BusParts::Surface({0.07f, 0.09f, 0.12f}, 0.9f, 96.0f);
  s.glass->name = "TrafficGlass";
  return s;
}

// The body as one drawn object: one submesh per surface it uses.
void DrawBody(SceneObject& root, const VehicleBodyMeshes& body, const Surfaces& surfaces) {
  // Both lists grow in step, so material i belongs to submesh i of the joined mesh. A body with
  // paint and fittings but no glass yields two of each, not an empty third. At least one mesh must
  // have indices, as materials.front() is read below.
  std::vector<const Mesh*> parts;
  std::vector<std::shared_ptr<Material>> materials;
  const std::pair<const Mesh*, std::shared_ptr<Material>> all[] = {
      {&body.paint, surfaces.paint},
      {&body.fittings, surfaces.fittings},
      {&body.glass, surfaces.glass}};
  for (const auto& [mesh, material] : all) {
    if (!mesh->indices.empty()) {
      parts.push_back(mesh);
      materials.push_back(material);
    }
  }
  SceneObject& object = BusParts::Child(root, "Body");
  auto& renderer = object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(M::Joined(parts)),
                                                     materials.front());
  renderer.materials = std::move(materials);
}

Transform* AddWheel(SceneObject& root, const char* name, glm::vec3 at, float width, bool twin,
                    const TrafficVehicleShape& s, const Surfaces& surfaces) {
  SceneObject& pivot = BusParts::Child(root, name, at);
  BusParts::Draw(pivot, M::Wheel(s.wheelRadius, width, twin), surfaces.fittings);
  return &pivot.GetTransform();
}

void AddWheels(SceneObject& root, const TrafficVehicleShape& s, const Surfaces& surfaces,
               TrafficVehicleParts& parts) {
  const float r = s.wheelRadius;
  if (s.kind == TrafficVehicleKind::Bike) {
    // Slots 1 and 3 stay null, and the code that places the physics wheels tells a bike by the
    // null in slot 1.
    parts.wheels[0] =
        AddWheel(root, "Wheel_F", {0.0f, r, s.frontAxle}, s.tyreWidth, false, s, surfaces);
    parts.wheels[2] =
        AddWheel(root, "Wheel_R", {0.0f, r, s.rearAxle}, s.tyreWidth, false, s, surfaces);
    return;
  }
  // Wheel() gives each twin tyre 0.48 of this width, so 2.1 brings it back to about one tyre: 0.24
  // m on the lorry becomes 0.504 m, or 0.242 m per tyre.
  const float rearWidth = s.twinRear ? s.tyreWidth * 2.1f : s.tyreWidth;
  const float front = M::HalfWidthAt(s, s.frontAxle) + kProud - s.tyreWidth / 2.0f;
  // The full width is used because the lorry's rear axle at -1.6 lies behind its outline, which
  // starts at 1.5, and HalfWidthAt would give the narrowed end. Its rear pivots come to 1.125 +
  // 0.012 - 0.252 = 0.885 m from the centre line.
  const float rear = s.size.x / 2.0f + kProud - rearWidth / 2.0f;
  const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
  for (int i = 0; i < 4; ++i) {
    const bool atFront = i < 2;
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const glm::vec3 at{side * (atFront ? front : rear), r, atFront ? s.frontAxle : s.rearAxle};
    parts.wheels[static_cast<std::size_t>(i)] = AddWheel(
        root, names[i], at, atFront ? s.tyreWidth : rearWidth, !atFront && s.twinRear, s, surfaces);
  }
}

AudioSource& AddEngine(SceneObject& root, const TrafficVehicleShape& s) {
  const float z = s.kind == TrafficVehicleKind::Bike ? 0.1f : s.frontAxle;
  SceneObject& object = BusParts::Child(root, "Engine", {0.0f, 0.6f, z});
  auto& engine = object.AddComponent<AudioSource>(TrafficEngineSound::Clip(s.kind), true);
  engine.volume = 0.3f;
  engine.spatialBlend = 1.0f;
  // Full loudness alongside, falling away with distance; a lorry carries further.
  engine.minDistance = s.kind == TrafficVehicleKind::Lorry ? 5.0f : 3.0f;
  engine.maxDistance = 120.0f;
  // Playing whenever the vehicle is in the world: the pool switches cars off and on.
  engine.playOnAwake = true;
  // The flag is set after the component was added, so on an object already in the world the sound
  // is started by hand.
  if (engine.InWorld()) {
    engine.Play();
  }
  return engine;
}

} // namespace

TrafficVehicleParts BuildTrafficVehicleModel(Scene& scene, SceneObject& root,
                                             TrafficVehicleKind kind, std::uint32_t variant) {
  // The parts are made in root's own scene; a root from another scene is a caller's mistake.
  assert(&root.GetScene() == &scene);
  (void)scene;
  const TrafficVehicleShape& shape = TrafficVehicleShape::For(kind);
  const Surfaces surfaces = SurfacesFor(kind, variant);
  // The body meshes are a temporary that lasts until DrawBody returns; Joined copies them, so the
  // drawn mesh does not point back into it.
  DrawBody(root,
           kind == TrafficVehicleKind::Bike ? TrafficBikeBody::Build(shape)
                                            : TrafficCarBody::Build(shape),
           surfaces);
  TrafficVehicleParts parts;
  parts.wheelRadius = shape.wheelRadius;
  parts.bodySize = shape.size;
  parts.mass = shape.mass;
  AddWheels(root, shape, surfaces, parts);
  parts.headLights =
      &TrafficVehicleLamps::BuildGroup(root, shape, TrafficVehicleLamps::Group::Head);
  parts.brakeLights =
      &TrafficVehicleLamps::BuildGroup(root, shape, TrafficVehicleLamps::Group::Brake);
  parts.engine = &AddEngine(root, shape);
  return parts;
}

} // namespace citybus
