/*
 * Dresses a lofted vehicle body with the parts that make it a certain kind. Build lofts the body
 * from the shape, adds the parts common to all kinds, and then one more set for a taxi, van, lorry
 * or sports car. The helpers read the shape and append to the meshes without looking at what is
 * already there, so none relies on another having run. Here +z is ahead, +x is the vehicle's right
 * and height counts from the ground. Many parts stand a few millimetres off the surface, so that
 * they do not flicker against the paint.
 */
#include "traffic/TrafficCarBody.h"

#include "bus/BusMeshes.h"
#include "traffic/TrafficVehicleLamps.h"
#include "traffic/TrafficVehicleShape.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {
namespace {

using M = TrafficVehicleMeshes;

void Fit(Mesh& fittings, Mesh mesh, Swatch swatch) {
  M::AddTinted(fittings, std::move(mesh), swatch);
}

// The frontmost and rearmost z the body reaches.
float Front(const TrafficVehicleShape& s) {
  return s.size.z / 2.0f;
}
float Rear(const TrafficVehicleShape& s) {
  // A vehicle with a cargo box ends where the box does. cargoBox holds the z of its rear end in x
  // and of its front end in y, and a zero pair means there is no box.
  return s.cargoBox != glm::vec2(0.0f) ? s.cargoBox.x : -s.size.z / 2.0f;
}

void Bumpers(const TrafficVehicleShape& s, Mesh& fittings) {
  const float y = s.clearance + 0.13f;
  const float height = s.kind == TrafficVehicleKind::Lorry ? 0.3f : 0.22f;
  const float width = s.size.x * 0.97f;
  const Swatch look = Swatch::Trim;
  // A block 0.14 deep, centred 0.06 inside the body's end, stands 0.01 out of it; the rear one
  // does the same.
  Fit(fittings, BusMeshes::Block({0.0f, y, Front(s) - 0.06f}, {width, height, 0.14f}, 0.04f), look);
  Fit(fittings, BusMeshes::Block({0.0f, y, Rear(s) + 0.06f}, {width, height, 0.14f}, 0.04f), look);
}

void Plates(const TrafficVehicleShape& s, Mesh& fittings) {
  // These are half extents, so a plate measures 0.52 by 0.11. The front one is set 0.012 beyond
  // the body, just clear of the bumper's face at 0.01.
  const glm::vec3 up{0.0f, 0.055f, 0.0f};
  const glm::vec3 across{0.26f, 0.0f, 0.0f};
  // Seen from ahead a viewer's right is -x; from behind it is +x.
  Fit(fittings, BusMeshes::Panel({0.0f, s.clearance + 0.13f, Front(s) + 0.012f}, -across, up),
      Swatch::PlateFront);
  Fit(fittings, BusMeshes::Panel({0.0f, s.tailLampY - 0.02f, Rear(s) - 0.012f}, across, up),
      Swatch::PlateRear);
}

void Grille(const TrafficVehicleShape& s, Mesh& fittings) {
  const bool tall = s.kind == TrafficVehicleKind::Lorry || s.kind == TrafficVehicleKind::Van;
  const float height = tall ? 0.3f : 0.13f;
  const float width = s.size.x * (s.kind == TrafficVehicleKind::Sports ? 0.5f : 0.36f);
  const float lift = s.kind == TrafficVehicleKind::Lorry ? 0.12f : 0.0f;
  Fit(fittings,
      BusMeshes::Block({0.0f, s.headLampY + lift, Front(s) - 0.015f}, {width, height, 0.05f},
                       0.01f),
      Swatch::Grille);
}

// The dark wells the wheels turn in, on both sides.
void Wells(const TrafficVehicleShape& s, Mesh& fittings) {
  const float r = s.wheelRadius + 0.06f;
  for (float axle : {s.frontAxle, s.rearAxle}) {
    const float half = M::HalfWidthAt(s, axle) + 0.003f;
    // The distance from the axle down to the body's lower edge, plus 0.005 so that no strip of
    // paint is left below the well. A radius of 0.33 and a clearance of 0.2 give 0.135.
    const float drop = s.wheelRadius - s.clearance + 0.005f;
    for (bool right : {false, true}) {
      const glm::mat4 at =
          glm::translate(glm::mat4(1.0f), {right ? half : -half, s.wheelRadius, axle});
      Mesh well;
      well.Append(BusMeshes::ArchWell(r, drop, right, 14), at);
      Fit(fittings, std::move(well), Swatch::Well);
    }
  }
}

// A thin dark line standing on the lower body's side at z.
void SideLine(const TrafficVehicleShape& s, Mesh& fittings, float z, float from, float to) {
  for (float side : {-1.0f, 1.0f}) {
    // Only the two ends are fitted to the side, with a straight bar between them. The side must
    // therefore be nearly flat from one height to the other, or it would cover part of the line.
    Fit(fittings,
        BusMeshes::Bar({side * (M::SideAt(s, z, from) + 0.004f), from, z},
                       {side * (M::SideAt(s, z, to) + 0.004f), to, z}, 0.009f, 4),
        Swatch::Trim);
  }
}

void DoorLines(const TrafficVehicleShape& s, Mesh& fittings) {
  for (float z : s.doorLines) {
    SideLine(s, fittings, z, s.clearance + 0.08f, s.belt - 0.02f);
  }
}

void Mirrors(const TrafficVehicleShape& s, Mesh& paint, Mesh& fittings) {
  const bool big = s.kind == TrafficVehicleKind::Lorry || s.kind == TrafficVehicleKind::Van;
  const float z = s.sideGlass.y - 0.08f;
  const float half = M::HalfWidthAt(s, z);
  const glm::vec3 size = big ? glm::vec3(0.06f, 0.3f, 0.1f) : glm::vec3(0.14f, 0.1f, 0.09f);
  for (float side : {-1.0f, 1.0f}) {
    // Half the housing's width plus 0.02 leaves a gap of 0.02 between it and the body, and the
    // housing floats as far above the belt.
    const glm::vec3 at{side * (half + size.x / 2.0f + 0.02f), s.belt + size.y / 2.0f + 0.02f, z};
    BusMeshes::Add(paint, BusMeshes::Block(at, size, 0.02f));
    // The mirror face is a copy of the housing at 0.8 of its size, moved back by 0.046. On a car
    // it stands 0.037 out of the housing's rear, and the housing remains as a rim round it.
    Fit(fittings, BusMeshes::Block(at + glm::vec3(0.0f, 0.0f, -0.046f), size * 0.8f, 0.01f),
        Swatch::Chrome);
  }
}

// The taxi's chequered band along both sides (its roof sign is a lamp).
void TaxiMarks(const TrafficVehicleShape& s, Mesh& fittings) {
  const float y = s.belt - 0.1f;
  const float from = s.rearAxle + 0.45f;
  const float to = s.frontAxle - 0.45f;
  const int squares = 24;
  // The step sets the squares' height as well as their length, so they stay square at any
  // wheelbase. Axles at 1.35 and -1.35 give a band from -0.9 to 0.9, squares of 0.075 and a band
  // 0.15 high. The axles must be more than 0.9 apart.
  const float step = (to - from) / squares;
  const glm::vec3 up{0.0f, step / 2.0f, 0.0f};
  for (int i = 0; i < squares; ++i) {
    const float z = from + (i + 0.5f) * step;
    for (int row = 0; row < 2; ++row) {
      // Adding the row shifts the upper row by one square against the lower, which makes the
      // chequer.
      const Swatch colour = (i + row) % 2 == 0 ? Swatch::Trim : Swatch::BoxWhite;
      const float ry = y + (row == 0 ? -1.0f : 1.0f) * step / 2.0f;
      const float half = M::SideAt(s, z, ry + step / 2.0f) + 0.006f;
      // Seen from the left a viewer's right is -z; from the right, +z.
      Fit(fittings, BusMeshes::Panel({-half, ry, z}, {0.0f, 0.0f, -step / 2.0f}, up), colour);
      Fit(fittings, BusMeshes::Panel({half, ry, z}, {0.0f, 0.0f, step / 2.0f}, up), colour);
    }
  }
}

// The van's sliding door on its right: its outline and the track its rollers run in.
void SlidingDoor(const TrafficVehicleShape& s, Mesh& fittings) {
  const float back = -0.55f;
  const float front = 0.62f;
  const float bottom = s.clearance + 0.1f;
  const float top = s.TopAt(0.0f) - 0.18f;
  // A line on the right side, following its slope.
  const auto line = [&](glm::vec2 a, glm::vec2 b) {
    const glm::vec3 from{M::SideAt(s, a.x, a.y) + 0.006f, a.y, a.x};
    const glm::vec3 to{M::SideAt(s, b.x, b.y) + 0.006f, b.y, b.x};
    Fit(fittings, BusMeshes::Bar(from, to, 0.01f, 4), Swatch::Trim);
  };
  // The belt gets two lines, 0.04 apart, so the panel below and the window above each have a
  // closed outline.
  for (float y : {bottom, s.belt - 0.02f, s.belt + 0.02f, top}) {
    line({back, y}, {front, y});
  }
  for (float z : {back, front}) {
    // The uprights are split at the belt because each line is a straight bar, and one bar from
    // bottom to top would not follow a side that changes its slope there.
    line({z, bottom}, {z, s.belt - 0.02f});
    line({z, s.belt + 0.02f}, {z, top});
  }
  // The upper track runs back from the door to behind the rear wheel.
  line({back, top - 0.25f}, {s.rearAxle - 0.5f, top - 0.25f});
  // Rear doors' seam and handle.
  const float rear = -s.size.z / 2.0f - 0.004f;
  Fit(fittings, BusMeshes::Bar({0.0f, bottom, rear}, {0.0f, top + 0.1f, rear}, 0.01f, 4),
      Swatch::Trim);
  // The rear windows.
  for (float side : {-1.0f, 1.0f}) {
    // Each window is 0.64 wide and 0.44 high and begins 0.13 from the middle, which leaves room
    // for the seam between the doors.
    Fit(fittings,
        BusMeshes::Panel({side * 0.45f, top - 0.22f, rear - 0.002f}, {0.32f, 0.0f, 0.0f},
                         {0.0f, 0.22f, 0.0f}),
        Swatch::Trim);
  }
}

// The lorry: chassis rails, the box body, mudguards over the twin rear wheels, a fuel tank.
void LorryParts(const TrafficVehicleShape& s, Mesh& paint, Mesh& fittings) {
  const float boxBottom = 1.05f;
  const glm::vec2 box = s.cargoBox;
  // The box fills the range given by cargoBox, at the full width and up to the full height. A
  // range of -4 to 1.5 gives a length of 5.5 centred at -1.25.
  Fit(fittings,
      BusMeshes::Block({0.0f, (boxBottom + s.size.y) / 2.0f, (box.x + box.y) / 2.0f},
                       {s.size.x, s.size.y - boxBottom, box.y - box.x}, 0.05f),
      Swatch::BoxWhite);
  // A band of the cab's colour along the box's foot.
  BusMeshes::Add(paint, BusMeshes::Block({0.0f, boxBottom + 0.12f, (box.x + box.y) / 2.0f},
                                         {s.size.x + 0.02f, 0.2f, box.y - box.x - 0.1f}, 0.02f));
  // The rails run from the box's rear end to 0.8 short of the last outline point, whose x is a
  // place along the body. With ends at -4 and 3.5 they are 6.7 long, centred at -0.65. The outline
  // must not be empty.
  Fit(fittings,
      BusMeshes::Block({0.0f, 0.78f, (box.x + s.outline.back().x) / 2.0f - 0.4f},
                       {1.0f, 0.28f, s.outline.back().x - box.x - 0.8f}, 0.02f),
      Swatch::Trim);
  for (float side : {-1.0f, 1.0f}) {
    // The guard's underside is 0.05 above the top of the tyre, which lies at two radii.
    Fit(fittings,
        BusMeshes::Block(
            {side * (s.size.x / 2.0f - 0.2f), s.wheelRadius * 2.0f + 0.08f, s.rearAxle},
            {0.5f, 0.06f, s.wheelRadius * 2.4f}, 0.02f),
        Swatch::Trim);
    Fit(fittings,
        BusMeshes::Block({side * (s.size.x / 2.0f - 0.25f), 0.72f, 0.4f}, {0.4f, 0.4f, 0.9f},
                         0.06f),
        Swatch::Chrome);
  }
  // The box's rear doors meet in the middle.
  const float rear = box.x - 0.004f;
  Fit(fittings,
      BusMeshes::Bar({0.0f, boxBottom + 0.05f, rear}, {0.0f, s.size.y - 0.05f, rear}, 0.012f, 4),
      Swatch::Trim);
}

void SportsParts(const TrafficVehicleShape& s, Mesh& paint, Mesh& fittings) {
  const float z = -s.size.z / 2.0f + 0.16f;
  const float y = s.TopAt(z) + 0.12f;
  BusMeshes::Add(paint, BusMeshes::Block({0.0f, y, z}, {s.size.x * 0.82f, 0.04f, 0.24f}, 0.015f));
  for (float side : {-1.0f, 1.0f}) {
    // Each strut reaches from 0.01 under the body's top to inside the blade, so no gap shows at
    // either end. It hangs from y, and a change to the blade's height needs a new strut length.
    Fit(fittings, BusMeshes::Block({side * 0.55f, y - 0.07f, z}, {0.04f, 0.12f, 0.1f}, 0.01f),
        Swatch::Trim);
    // The pipe starts 0.1 inside the body, so its front end is hidden, and shows 0.03 behind it.
    Fit(fittings,
        BusMeshes::Bar({side * 0.4f, s.clearance + 0.1f, -s.size.z / 2.0f + 0.1f},
                       {side * 0.4f, s.clearance + 0.1f, -s.size.z / 2.0f - 0.03f}, 0.045f, 10),
        Swatch::Chrome);
  }
}

} // namespace

VehicleBodyMeshes TrafficCarBody::Build(const TrafficVehicleShape& s) {
  VehicleBodyMeshes out;
  M::Loft(s, out);
  Bumpers(s, out.fittings);
  Plates(s, out.fittings);
  Grille(s, out.fittings);
  Wells(s, out.fittings);
  DoorLines(s, out.fittings);
  Mirrors(s, out.paint, out.fittings);
  TrafficVehicleLamps::AddDark(s, out.fittings);
  switch (s.kind) {
  case TrafficVehicleKind::Taxi:
    TaxiMarks(s, out.fittings);
    break;
  case TrafficVehicleKind::Van:
    SlidingDoor(s, out.fittings);
    break;
  case TrafficVehicleKind::Lorry:
    LorryParts(s, out.paint, out.fittings);
    break;
  case TrafficVehicleKind::Sports:
    SportsParts(s, out.paint, out.fittings);
    break;
  // The remaining kinds get the shared parts only, so a new kind needs a case just for extras of
  // its own.
  default:
    break;
  }
  return out;
}

} // namespace citybus
