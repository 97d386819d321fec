/*
 * Assembles a motorbike and its rider from bars, blocks and a sphere, sorted into three meshes:
 * paint for the parts in the bike's colour, fittings for those tinted by a swatch, and glass for
 * the visor. Height is measured from the ground and +z is ahead. The axles, wheel radius, lamp
 * heights and length come from the shape, but the middle of the bike and most of the rider stand
 * at fixed places, so a shape of very different proportions would pull the parts away from each
 * other.
 */
#include "traffic/TrafficBikeBody.h"

#include "bus/BusMeshes.h"
#include "platform/render/MeshBuilder.h"
#include "traffic/TrafficVehicleLamps.h"
#include "traffic/TrafficVehicleShape.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace citybus {
namespace {

using M = TrafficVehicleMeshes;

// A positive angle turns the front end down and leans the top forward, as for the rider's back; a
// negative one raises the front.
glm::quat Pitch(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
}

void Bar(Mesh& into, glm::vec3 a, glm::vec3 b, float radius, Swatch swatch) {
  M::AddTinted(into, BusMeshes::Bar(a, b, radius, 8), swatch);
}

void Frame(const TrafficVehicleShape& s, Mesh& fittings) {
  const float front = s.frontAxle;
  const float rear = s.rearAxle;
  const float r = s.wheelRadius;
  // The steering head lies 0.17 behind the front axle, which gives the forks their backward lean.
  const glm::vec3 head{0.0f, 1.0f, front - 0.17f};
  // Forks from the front hub up to the steering head, and the bars across.
  for (float side : {-1.0f, 1.0f}) {
    Bar(fittings, {side * 0.09f, r, front}, head + glm::vec3(side * 0.09f, 0.0f, 0.0f), 0.028f,
        Swatch::Chrome);
    Bar(fittings, {side * 0.09f, r, rear}, {side * 0.1f, 0.52f, -0.12f}, 0.03f, Swatch::Trim);
    Bar(fittings, {side * 0.2f, 0.36f, 0.02f}, {side * 0.2f, 0.36f, -0.14f}, 0.018f,
        Swatch::Trim); // foot pegs
  }
  Bar(fittings, {-0.36f, 1.1f, front - 0.27f}, {0.36f, 1.1f, front - 0.27f}, 0.02f, Swatch::Trim);
  Bar(fittings, head, {0.0f, 0.52f, -0.12f}, 0.04f, Swatch::Trim);
  Bar(fittings, {0.0f, 0.95f, -0.05f}, {0.0f, 0.85f, rear + 0.1f}, 0.03f, Swatch::Trim);
  // Engine, exhaust and seat.
  M::AddTinted(fittings, BusMeshes::Block({0.0f, 0.55f, 0.08f}, {0.3f, 0.32f, 0.42f}, 0.05f),
               Swatch::Hub);
  Bar(fittings, {0.16f, 0.38f, 0.2f}, {0.2f, 0.52f, rear - 0.05f}, 0.05f, Swatch::Chrome);
  M::AddTinted(fittings,
               BusMeshes::Block({0.0f, 0.97f, -0.3f}, {0.26f, 0.08f, 0.5f}, 0.03f, Pitch(-4.0f)),
               Swatch::Trim);
}

void Panels(const TrafficVehicleShape& s, Mesh& paint) {
  const float front = s.frontAxle;
  const float rear = s.rearAxle;
  // Tank, nose cowl round the lamp, tail, mudguard.
  BusMeshes::Add(paint,
                 BusMeshes::Block({0.0f, 0.98f, 0.2f}, {0.32f, 0.2f, 0.46f}, 0.07f, Pitch(8.0f)));
  BusMeshes::Add(paint, BusMeshes::Block({0.0f, s.headLampY + 0.02f, front - 0.12f},
                                         {0.3f, 0.26f, 0.18f}, 0.06f, Pitch(-15.0f)));
  BusMeshes::Add(paint, BusMeshes::Block({0.0f, 0.92f, rear - 0.08f}, {0.22f, 0.12f, 0.42f}, 0.04f,
                                         Pitch(-10.0f)));
  // The wheel's top is at two radii. The guard is 0.03 thick and centred 0.05 above that, which
  // leaves a gap of 0.035.
  BusMeshes::Add(paint, BusMeshes::Block({0.0f, s.wheelRadius * 2.0f + 0.05f, front},
                                         {0.15f, 0.03f, 0.42f}, 0.01f));
}

// The rider, sitting on the seat with hands on the bars and feet on the pegs.
void Rider(const TrafficVehicleShape& s, Mesh& paint, Mesh& fittings, Mesh& glass) {
  // The same z as the handlebar in Frame, so the hands, 0.33 out at height 1.1, rest on a bar that
  // reaches 0.36. Move one and the other must follow.
  const float bars = s.frontAxle - 0.27f;
  M::AddTinted(fittings,
               BusMeshes::Block({0.0f, 1.3f, -0.12f}, {0.38f, 0.52f, 0.24f}, 0.08f, Pitch(22.0f)),
               Swatch::Jacket);
  for (float side : {-1.0f, 1.0f}) {
    // The upper arm ends where the forearm begins, and the thigh and shin below share a knee in
    // the same way; keep these points equal or the limbs come apart.
    Bar(fittings, {side * 0.2f, 1.47f, -0.02f}, {side * 0.3f, 1.25f, 0.22f}, 0.05f, Swatch::Jacket);
    Bar(fittings, {side * 0.3f, 1.25f, 0.22f}, {side * 0.33f, 1.1f, bars}, 0.045f, Swatch::Jacket);
    Bar(fittings, {side * 0.13f, 1.05f, -0.22f}, {side * 0.19f, 0.98f, 0.18f}, 0.07f,
        Swatch::Jeans);
    Bar(fittings, {side * 0.19f, 0.98f, 0.18f}, {side * 0.2f, 0.42f, -0.04f}, 0.055f,
        Swatch::Jeans);
    // The boot is 0.08 high about 0.4, so its sole is at 0.36, the height of the foot pegs' axis.
    M::AddTinted(fittings, BusMeshes::Block({side * 0.2f, 0.4f, 0.0f}, {0.1f, 0.08f, 0.24f}),
                 Swatch::Trim);
  }
  M::AddTinted(fittings, BusMeshes::Bar({0.0f, 1.5f, 0.0f}, {0.0f, 1.56f, 0.02f}, 0.06f, 8),
               Swatch::Skin);
  Mesh helmet;
  helmet.Append(MeshBuilder::Sphere(0.15f, 14, 10),
                glm::translate(glm::mat4(1.0f), {0.0f, 1.64f, 0.04f}));
  BusMeshes::Add(paint, helmet);
  BusMeshes::Add(glass, BusMeshes::Block({0.0f, 1.63f, 0.16f}, {0.2f, 0.08f, 0.06f}, 0.02f));
}

} // namespace

VehicleBodyMeshes TrafficBikeBody::Build(const TrafficVehicleShape& s) {
  VehicleBodyMeshes out;
  Frame(s, out.fittings);
  Panels(s, out.paint);
  Rider(s, out.paint, out.fittings, out.glass);
  TrafficVehicleLamps::AddDark(s, out.fittings);
  M::AddTinted(out.fittings,
               BusMeshes::Panel({0.0f, s.tailLampY - 0.12f, -s.size.z / 2.0f + 0.07f},
                                {0.1f, 0.0f, 0.0f}, {0.0f, 0.06f, 0.0f}),
               Swatch::PlateRear);
  return out;
}

} // namespace citybus
