/*
 * Derives a vehicle's lens blocks from its shape and turns them into meshes along two paths.
 * AddDark merges all of them, in their dark colours, into the body's fittings, while BuildGroup
 * makes a separate object from the lit version of one group. Both read Lenses, so a lit block
 * shares its centre with the dark one it covers, and a change to a position there reaches both.
 */
#include "traffic/TrafficVehicleLamps.h"

#include "bus/BusMeshes.h"
#include "bus/BusParts.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpotLight.h"
#include "traffic/TrafficVehicleShape.h"

namespace citybus {
namespace {

using Group = TrafficVehicleLamps::Group;
using Lens = TrafficVehicleLamps::Lens;

std::vector<Lens> BikeLenses(const TrafficVehicleShape& s) {
  const float front = s.size.z / 2.0f - 0.37f;
  const float rear = -s.size.z / 2.0f + 0.1f;
  // The tail lens is in the Head group, so it lights with the head lamp. It sits 0.06 above the
  // brake lens, and each is 0.05 high, which keeps the two apart even when enlarged for the lit
  // version.
  return {{Group::Head,
           {0.0f, s.headLampY, front},
           {0.17f, 0.13f, 0.05f},
           Swatch::LensClear,
           Swatch::LitWhite},
          {Group::Head,
           {0.0f, s.tailLampY + 0.035f, rear},
           {0.12f, 0.05f, 0.04f},
           Swatch::LensRed,
           Swatch::LitTail},
          {Group::Brake,
           {0.0f, s.tailLampY - 0.025f, rear},
           {0.12f, 0.05f, 0.04f},
           Swatch::LensRed,
           Swatch::LitRed}};
}

std::vector<Lens> CarLenses(const TrafficVehicleShape& s) {
  const float front = s.size.z / 2.0f;
  const float rear = -s.size.z / 2.0f;
  // The half width is sampled just inside the front end, not exactly on it, and the same value
  // places the rear lenses.
  const float corner = TrafficVehicleMeshes::HalfWidthAt(s, front - 0.001f);
  const bool tall = s.kind == TrafficVehicleKind::Lorry;
  const glm::vec3 head{tall ? 0.32f : 0.28f, 0.12f, 0.06f};
  const glm::vec3 tail{tall ? 0.24f : 0.2f, 0.07f, 0.06f};
  std::vector<Lens> lenses;
  for (float side : {-1.0f, 1.0f}) {
    // Half the lens width is taken off so that its outer edge stays 0.08 inside the corner: with a
    // corner of 0.8 and a width of 0.28, the centre is at 0.58 and the edge at 0.72.
    lenses.push_back({Group::Head,
                      {side * (corner - 0.08f - head.x / 2.0f), s.headLampY, front},
                      head,
                      Swatch::LensClear,
                      Swatch::LitWhite});
    // Group::None keeps the amber lens out of the head and brake groups, so it stays dark when
    // they are switched.
    lenses.push_back({Group::None,
                      {side * (corner - 0.05f), s.headLampY, front - 0.005f},
                      {0.07f, 0.1f, 0.05f},
                      Swatch::LensAmber,
                      Swatch::LensAmber});
    const float x = side * (corner - 0.06f - tail.x / 2.0f);
    lenses.push_back(
        {Group::Head, {x, s.tailLampY + 0.04f, rear}, tail, Swatch::LensRed, Swatch::LitTail});
    lenses.push_back(
        {Group::Brake, {x, s.tailLampY - 0.04f, rear}, tail, Swatch::LensRed, Swatch::LitRed});
  }
  if (s.kind == TrafficVehicleKind::Taxi) {
    // The roof sign is lit with the head lamps.
    lenses.push_back({Group::Head,
                      {0.0f, s.TopAt(-0.3f) + 0.08f, -0.3f},
                      {0.62f, 0.14f, 0.24f},
                      Swatch::SignYellow,
                      Swatch::LitSign});
  }
  return lenses;
}

void AddBeam(SceneObject& group, const TrafficVehicleShape& s) {
  // One beam on the middle line serves both head lamps of a car. It starts 0.05 ahead of the
  // front, beyond the lit lenses, which reach about 0.03.
  SceneObject& beam = BusParts::Child(group, "Beam", {0.0f, s.headLampY, s.size.z / 2.0f + 0.05f});
  // Slightly down, to light the road ahead.
  beam.GetTransform().SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
  auto& light = beam.AddComponent<SpotLight>();
  light.colour = {1.0f, 0.96f, 0.86f};
  light.intensity = s.kind == TrafficVehicleKind::Bike ? 1.6f : 2.4f;
  light.range = 30.0f;
  light.spotAngle = 60.0f;
}

} // namespace

std::vector<Lens> TrafficVehicleLamps::Lenses(const TrafficVehicleShape& s) {
  return s.kind == TrafficVehicleKind::Bike ? BikeLenses(s) : CarLenses(s);
}

void TrafficVehicleLamps::AddDark(const TrafficVehicleShape& s, Mesh& fittings) {
  for (const Lens& lens : Lenses(s)) {
    TrafficVehicleMeshes::AddTinted(fittings, BusMeshes::Block(lens.at, lens.size, 0.012f),
                                    lens.dark);
  }
}

SceneObject& TrafficVehicleLamps::BuildGroup(SceneObject& root, const TrafficVehicleShape& s,
                                             Group group) {
  SceneObject& lit = BusParts::Child(root, group == Group::Head ? "HeadLights" : "BrakeLights");
  Mesh mesh;
  for (const Lens& lens : Lenses(s)) {
    if (lens.group == group) {
      // Scaling about the same centre pushes every face outward: a head lens 0.28 wide becomes
      // 0.3024, so the lit faces do not coincide with the dark ones.
      TrafficVehicleMeshes::AddTinted(mesh, BusMeshes::Block(lens.at, lens.size * 1.08f, 0.012f),
                                      lens.lit);
    }
  }
  auto material = BusParts::Surface(glm::vec3(1.0f), 0.6f, 64.0f);
  material->texture = TrafficVehicleMeshes::Palette();
  // The palette doubles as the emissive map, so one material lets each lens glow in its own
  // colour.
  material->emissiveMap = material->texture;
  material->emissive = glm::vec3(kGlow);
  BusParts::Draw(lit, std::move(mesh), std::move(material));
  if (group == Group::Head) {
    AddBeam(lit, s);
  }
  // Shown means lit; none is at the start.
  lit.SetActive(false);
  return lit;
}

} // namespace citybus
