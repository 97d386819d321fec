/*
 * Supplies the materials and scene objects that a bus is put together from. BusPaints::For makes
 * one set of materials through Surface, and the part builders hand them to Draw, which attaches a
 * mesh and its material to an object. DrawnPart combines Child and Draw for meshes whose points
 * are already in the bus's space.
 */
#include "bus/BusParts.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace citybus {
namespace {

// Seat fabric by the body's proportions, so the buses differ inside as well.
glm::vec3 SeatColour(const BusModel& m) {
  // Height is tested before length, so a bus 4 m high and 14 m long takes this colour, not the one
  // for long buses. A length of exactly 10.5 or 13.5 falls to the last colour.
  if (m.size.y > 3.8f) {
    return {0.55f, 0.12f, 0.14f};
  }
  if (m.size.z > 13.5f) {
    return {0.25f, 0.3f, 0.38f};
  }
  return m.size.z < 10.5f ? glm::vec3(0.15f, 0.4f, 0.3f) : glm::vec3(0.14f, 0.22f, 0.5f);
}

} // namespace

BusPaints BusPaints::For(const BusModel& m) {
  BusPaints p;
  // Each call creates new materials, so repainting one bus in place leaves the others alone. The
  // name set next is how BusPaint::Worn and BusTemplate::SetBodyColour find this one.
  p.paint = BusParts::Surface(m.colour, 0.45f, 48.0f);
  p.paint->name = BusParts::kPaintName;
  p.stripe = BusParts::Surface({0.93f, 0.9f, 0.82f}, 0.4f, 48.0f);
  p.glass = BusParts::Surface({0.1f, 0.14f, 0.19f}, 0.9f, 96.0f);
  p.trim = BusParts::Surface({0.06f, 0.06f, 0.07f}, 0.2f);
  p.metal = BusParts::Surface({0.55f, 0.56f, 0.58f}, 0.6f, 64.0f);
  p.well = BusParts::Surface({0.025f, 0.025f, 0.03f}, 0.0f);
  p.seat = BusParts::Surface(SeatColour(m), 0.05f);
  p.cabin = BusParts::Surface({0.78f, 0.79f, 0.8f}, 0.1f);
  p.floor = BusParts::Surface({0.3f, 0.32f, 0.35f}, 0.05f);
  p.ceiling = BusParts::Surface({0.9f, 0.9f, 0.88f}, 0.05f);
  p.pole = BusParts::Surface({0.95f, 0.75f, 0.08f}, 0.5f, 48.0f);
  p.dash = BusParts::Surface({0.2f, 0.21f, 0.23f}, 0.15f);
  p.dash->emissive = {0.05f, 0.05f, 0.055f};
  p.wheel = BusParts::Surface({0.05f, 0.05f, 0.06f}, 0.5f, 40.0f);
  // The cabin is lit from inside: its surfaces carry a little glow of their own, so the
  // interior view reads under the roof's shadow.
  for (auto* lit : {&p.seat, &p.cabin, &p.floor, &p.ceiling, &p.pole}) {
    (*lit)->emissive = glm::vec3((*lit)->baseColour) * 0.35f;
  }
  p.interiorLight = BusParts::Surface({1.0f, 1.0f, 0.95f});
  p.interiorLight->emissive = {0.9f, 0.9f, 0.85f};
  return p;
}

SceneObject& BusParts::Child(SceneObject& parent, const std::string& name, glm::vec3 position) {
  SceneObject& child = parent.GetScene().CreateObject(name, &parent);
  child.GetTransform().localPosition = position;
  return child;
}

void BusParts::Draw(SceneObject& object, Mesh mesh, std::shared_ptr<Material> material) {
  object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
}

SceneObject& BusParts::DrawnPart(const SceneObject& bus, SceneObject& parent,
                                 const std::string& name, Mesh mesh,
                                 std::shared_ptr<Material> material) {
  SceneObject& part = Child(parent, name);
  // Undo where the parent sits within the bus, so the mesh's bus-space points land right.
  const Transform* root = &bus.GetTransform();
  glm::vec3 offset(0.0f);
  // Only positions are summed, which is why nothing between parent and bus may be turned or
  // scaled. A parent at (0, 1, 2) directly under the bus gives the part (0, -1, -2), and the two
  // cancel. When parent is the bus itself the loop does not run and the offset stays zero.
  for (const Transform* t = &parent.GetTransform(); t != nullptr && t != root; t = t->Parent()) {
    offset += t->localPosition;
  }
  part.GetTransform().localPosition = -offset;
  Draw(part, std::move(mesh), std::move(material));
  return part;
}

std::shared_ptr<Material> BusParts::Surface(glm::vec3 colour, float specular, float shininess) {
  auto material = std::make_shared<Material>(glm::vec4(colour, 1.0f));
  material->specular = specular;
  material->shininess = shininess;
  return material;
}

} // namespace citybus
