/*
 * Holds the fixed measurements of the vehicle kinds, their paint palettes and the lookups over
 * both. A kind's function starts from the struct's defaults, or for the taxi from the saloon, so a
 * field it leaves out keeps that value. For() gathers the results in a table indexed by the enum's
 * value. The mesh code compares the outline with the belt: what rises above it becomes roof or
 * screen, and TopAt gives the height between the outline's points.
 */
#include "traffic/TrafficVehicleShape.h"

#include <algorithm>
#include <span>

namespace citybus {
namespace {

// The outline must run with rising z, since TopAt walks it in order. Its ends match half the
// length, 3.9 / 2 = 1.95, and its peak matches size.y, so the body fills the footprint box that
// the collider is sized from.
TrafficVehicleShape Hatchback() {
  TrafficVehicleShape s;
  s.kind = TrafficVehicleKind::Hatchback;
  s.size = {1.72f, 1.48f, 3.9f};
  s.mass = 1050.0f;
  s.clearance = 0.2f;
  s.belt = 0.93f;
  // A short bonnet, a tall cabin and a steep hatch at the back.
  s.outline = {{-1.95f, 0.98f}, {-1.86f, 1.4f}, {-1.62f, 1.48f}, {0.22f, 1.48f},
               {0.98f, 0.99f},  {1.82f, 0.82f}, {1.95f, 0.74f}};
  s.roofInset = 0.15f;
  // These limits become cross-sections of the body, so the side glass starts and stops exactly
  // here; beyond them the side above the belt is paint.
  s.sideGlass = {-1.8f, 0.9f};
  s.pillars = {-0.45f};
  s.doorLines = {-0.5f, 0.86f};
  s.wheelRadius = 0.3f;
  s.tyreWidth = 0.19f;
  s.frontAxle = 1.18f;
  s.rearAxle = -1.28f;
  s.headLampY = 0.66f;
  s.tailLampY = 0.88f;
  return s;
}

TrafficVehicleShape Saloon() {
  TrafficVehicleShape s;
  s.kind = TrafficVehicleKind::Saloon;
  s.size = {1.8f, 1.45f, 4.7f};
  s.mass = 1350.0f;
  s.clearance = 0.2f;
  s.belt = 0.94f;
  // A long bonnet, a cabin in the middle and a boot behind its sloping rear screen.
  s.outline = {{-2.35f, 0.84f}, {-2.25f, 1.0f}, {-1.7f, 1.02f}, {-1.05f, 1.43f},
               {0.35f, 1.45f},  {1.08f, 1.0f},  {2.2f, 0.86f},  {2.35f, 0.74f}};
  s.roofInset = 0.17f;
  s.sideGlass = {-1.2f, 1.0f};
  s.pillars = {-0.12f};
  s.doorLines = {-1.05f, -0.15f, 1.0f};
  s.wheelRadius = 0.31f;
  s.frontAxle = 1.45f;
  s.rearAxle = -1.38f;
  s.headLampY = 0.68f;
  s.tailLampY = 0.84f;
  return s;
}

TrafficVehicleShape Taxi() {
  TrafficVehicleShape s = Saloon();
  s.kind = TrafficVehicleKind::Taxi;
  // Only the box grows, which raises the collider too; the outline still peaks at 1.45, leaving
  // 0.17 m for the sign.
  s.size.y = 1.62f; // with the sign on the roof
  return s;
}

TrafficVehicleShape Van() {
  TrafficVehicleShape s;
  s.kind = TrafficVehicleKind::Van;
  s.size = {1.98f, 2.25f, 5.1f};
  s.mass = 2200.0f;
  s.clearance = 0.25f;
  s.belt = 1.12f;
  // A tall box with a short snout; glass only round the driver.
  s.outline = {{-2.55f, 2.2f}, {-2.48f, 2.25f}, {1.05f, 2.25f},
               {1.78f, 1.22f}, {2.42f, 1.04f},  {2.55f, 0.9f}};
  s.roofInset = 0.08f;
  s.sideGlass = {0.75f, 1.7f};
  s.pillars = {};
  s.doorLines = {0.7f, 1.72f};
  s.wheelRadius = 0.34f;
  s.tyreWidth = 0.21f;
  s.frontAxle = 1.75f;
  s.rearAxle = -1.62f;
  s.headLampY = 0.85f;
  s.tailLampY = 1.0f;
  return s;
}

TrafficVehicleShape Lorry() {
  TrafficVehicleShape s;
  s.kind = TrafficVehicleKind::Lorry;
  s.size = {2.25f, 3.1f, 6.6f};
  s.mass = 5500.0f;
  s.clearance = 0.55f;
  s.belt = 1.55f;
  // A flat-fronted cab; the box body stands behind it on the chassis.
  s.outline = {{1.5f, 2.55f}, {1.6f, 2.62f}, {2.95f, 2.62f}, {3.22f, 1.62f}, {3.3f, 1.5f}};
  s.roofInset = 0.1f;
  s.sideGlass = {2.35f, 3.1f};
  s.pillars = {};
  s.doorLines = {2.3f, 3.15f};
  s.wheelRadius = 0.45f;
  s.tyreWidth = 0.24f;
  s.frontAxle = 2.35f;
  s.rearAxle = -1.6f;
  s.twinRear = true;
  s.headLampY = 0.82f;
  s.tailLampY = 0.86f;
  // The box ends 0.12 m behind the cab's outline, which starts at 1.5. Together they span the 6.6
  // m length, from -3.3 to 3.3.
  s.cargoBox = {-3.3f, 1.38f};
  return s;
}

TrafficVehicleShape Bike() {
  TrafficVehicleShape s;
  s.kind = TrafficVehicleKind::Bike;
  s.size = {0.8f, 1.8f, 2.1f}; // with its rider
  s.mass = 260.0f;
  s.clearance = 0.3f;
  // No outline is given, so TopAt returns this belt height for every z and HalfWidthAt returns
  // half the width, 0.4 m.
  s.belt = 1.0f;
  s.wheelRadius = 0.31f;
  s.tyreWidth = 0.13f;
  s.frontAxle = 0.72f;
  s.rearAxle = -0.7f;
  s.headLampY = 0.98f;
  s.tailLampY = 0.86f;
  return s;
}

// The fastback from -1.45 to -0.45 drops 0.24 m over 1 m, under the 0.35 limit for a screen, so it
// is drawn as painted roof, while the windscreen at 0.46 becomes glass.
TrafficVehicleShape Sports() {
  TrafficVehicleShape s;
  s.kind = TrafficVehicleKind::Sports;
  s.size = {1.92f, 1.2f, 4.45f};
  s.mass = 1450.0f;
  s.clearance = 0.13f;
  s.belt = 0.8f;
  // Low and wide: a long raked windscreen, a fastback, a lip of a spoiler.
  s.outline = {{-2.22f, 0.8f}, {-2.12f, 0.94f}, {-1.45f, 0.96f}, {-0.45f, 1.2f},
               {0.12f, 1.2f},  {0.95f, 0.82f},  {2.1f, 0.64f},   {2.22f, 0.52f}};
  s.roofInset = 0.22f;
  s.sideGlass = {-0.7f, 0.85f};
  s.pillars = {};
  s.doorLines = {-0.65f, 0.9f};
  s.wheelRadius = 0.33f;
  s.tyreWidth = 0.25f;
  s.frontAxle = 1.38f;
  s.rearAxle = -1.34f;
  s.headLampY = 0.44f;
  s.tailLampY = 0.7f;
  return s;
}

const glm::vec3 kTaxiYellow{0.96f, 0.74f, 0.06f};

// Colours people really buy: mostly greys, whites and dark shades, some reds and blues.
const std::array<glm::vec3, 10> kCarPaints{{{0.78f, 0.79f, 0.8f},
                                            {0.12f, 0.13f, 0.15f},
                                            {0.62f, 0.07f, 0.06f},
                                            {0.1f, 0.22f, 0.5f},
                                            {0.93f, 0.93f, 0.9f},
                                            {0.38f, 0.4f, 0.42f},
                                            {0.1f, 0.32f, 0.2f},
                                            {0.55f, 0.45f, 0.32f},
                                            {0.3f, 0.55f, 0.75f},
                                            {0.45f, 0.05f, 0.12f}}};
// Work vehicles: fleet white first, then the trades' colours.
const std::array<glm::vec3, 6> kWorkPaints{{{0.94f, 0.94f, 0.92f},
                                            {0.1f, 0.3f, 0.62f},
                                            {0.8f, 0.2f, 0.08f},
                                            {0.2f, 0.45f, 0.22f},
                                            {0.55f, 0.57f, 0.6f},
                                            {0.9f, 0.55f, 0.05f}}};
// Loud ones.
const std::array<glm::vec3, 6> kSportsPaints{{{0.85f, 0.05f, 0.03f},
                                              {0.98f, 0.78f, 0.02f},
                                              {0.05f, 0.3f, 0.8f},
                                              {0.1f, 0.1f, 0.11f},
                                              {0.95f, 0.45f, 0.02f},
                                              {0.2f, 0.65f, 0.3f}}};

glm::vec3 Pick(std::span<const glm::vec3> palette, std::uint32_t variant) {
  // The remainder accepts any variant: with 10 car paints, 13 gives entry 3. The palette must not
  // be empty.
  return palette[variant % palette.size()];
}

} // namespace

const TrafficVehicleShape& TrafficVehicleShape::For(TrafficVehicleKind kind) {
  // Built once, on the first call, so references handed out stay valid. The order must follow the
  // enum, because the kind's value is the index: a new kind needs an entry at its own place here
  // and in Name.
  static const std::array<TrafficVehicleShape, 7> shapes{Hatchback(), Saloon(), Taxi(),  Van(),
                                                         Lorry(),     Bike(),   Sports()};
  return shapes[static_cast<std::size_t>(kind)];
}

const char* TrafficVehicleShape::Name(TrafficVehicleKind kind) {
  static constexpr std::array<const char*, 7> names{"Hatchback", "Saloon", "Taxi",  "Van",
                                                    "Lorry",     "Bike",   "Sports"};
  return names[static_cast<std::size_t>(kind)];
}

glm::vec3 TrafficVehicleShape::Paint(TrafficVehicleKind kind, std::uint32_t variant) {
  switch (kind) {
  case TrafficVehicleKind::Taxi:
    return kTaxiYellow;
  case TrafficVehicleKind::Van:
  case TrafficVehicleKind::Lorry:
    return Pick(kWorkPaints, variant);
  case TrafficVehicleKind::Sports:
  case TrafficVehicleKind::Bike:
    return Pick(kSportsPaints, variant);
  // Hatchback and saloon come here, as would a kind added without a case of its own.
  default:
    return Pick(kCarPaints, variant);
  }
}

float TrafficVehicleShape::TopAt(float z) const {
  if (outline.empty()) {
    return belt;
  }
  if (z <= outline.front().x) {
    return outline.front().y;
  }
  for (std::size_t i = 1; i < outline.size(); ++i) {
    if (z <= outline[i].x) {
      const glm::vec2 a = outline[i - 1];
      const glm::vec2 b = outline[i];
      // On the hatchback z = 0.6 falls between (0.22, 1.48) and (0.98, 0.99): 1.48 - 0.49 * 0.38 /
      // 0.76 = 1.235. The floor on the run keeps the divisor away from zero.
      return a.y + (b.y - a.y) * (z - a.x) / std::max(b.x - a.x, 1e-4f);
    }
  }
  return outline.back().y;
}

} // namespace citybus
