/*
 * Builds the cabin of a bus under one "Interior" object, with positions worked out from the
 * BusLayout passed in. The fixed panels take their limits from Inner and Ceiling, so they meet at
 * the same planes. PassengerArea and DriverPlace then append to one shared Cabin, and its meshes
 * are moved into scene objects only after both have run. Build returns plain pointers to the
 * interior and to the needle and wheel transforms, which a caller can turn to animate them.
 */
#include "bus/BusInteriorModel.h"

#include "bus/BusMeshes.h"
#include "bus/BusTextures.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace citybus {
namespace {

constexpr float kWall = 0.07f; // inner walls stand this far in from the shell

// With two decks this is the underside of the upper one, 0.15 m above the lower windows: those end
// at 2.5 m when the body starts at 0.35 m, so the ceiling lies at 2.65 m. That case needs at least
// one window row in the layout.
float Ceiling(const BusLayout& l) {
  return l.decks == 2 ? l.windows.front().top + 0.15f : l.top - 0.1f;
}

// Half the clear width between the side walls: a body 2.5 m wide gives 1.25 - 0.07 = 1.18 m.
float Inner(const BusLayout& l) {
  return l.width / 2.0f - kWall;
}

// A wall panel on one side spanning [along] x [bottom, top], facing into the bus.
Mesh Wall(const BusLayout& l, bool right, Span along, float bottom, float top) {
  const glm::vec3 centre{(right ? 1.0f : -1.0f) * Inner(l), (bottom + top) / 2.0f, along.Centre()};
  // The sign flips between the sides because the order of the half axes decides which way a panel
  // faces; with one sign for both, one wall would face the street.
  const glm::vec3 halfRight{0.0f, 0.0f, (right ? -0.5f : 0.5f) * along.Length()};
  return BusMeshes::Panel(centre, halfRight, {0.0f, (top - bottom) / 2.0f, 0.0f});
}

// Borrows Panes to cut the gaps out of a wall. A pane length of 100 m keeps each free stretch of a
// bus whole, and the half pillar Panes trims from each end is added back, so pieces reach right up
// to the gap. Stretches under 0.3 m are still dropped.
std::vector<Span> Pieces(Span along, const std::vector<Span>& skip) {
  std::vector<Span> pieces = BusLayout::Panes(along, skip, 100.0f);
  for (Span& piece : pieces) {
    piece.rear -= BusLayout::kPillar / 2.0f;
    piece.front += BusLayout::kPillar / 2.0f;
  }
  return pieces;
}

Mesh Walls(const BusLayout& l) {
  Mesh mesh;
  const Span along{l.rear + kWall, l.front - kWall};
  const WindowRow& row = l.windows.front();
  const float ceiling = Ceiling(l);
  for (bool right : {false, true}) {
    std::vector<Span> skip;
    if (right) {
      for (const Span& door : l.doors) {
        skip.push_back(door);
      }
    }
    // Below the windows the right wall breaks at each door. The front door ends 0.15 m behind the
    // front face and the wall 0.07 m behind it; the 0.08 m left over is too short for Panes, so no
    // sliver stands there.
    for (const Span& piece : Pieces(along, skip)) {
      BusMeshes::Add(mesh, Wall(l, right, piece, l.floor, row.bottom));
    }
    for (const Span& piece : Pieces(along, {})) {
      BusMeshes::Add(mesh, Wall(l, right, piece, right ? l.doorTop : row.top, ceiling));
    }
  }
  // The rear wall, and the strip over the windscreen.
  const float half = Inner(l);
  BusMeshes::Add(mesh,
                 BusMeshes::Panel({0.0f, (l.floor + ceiling) / 2.0f, l.rear + kWall},
                                  {-half, 0.0f, 0.0f}, {0.0f, (ceiling - l.floor) / 2.0f, 0.0f}));
  // With two decks the windscreen top and the ceiling work out to the same height, so the strip
  // would be empty; the 1 cm margin absorbs float rounding. A single-decker with 0.3 m corners
  // gets a strip 0.61 m high.
  if (ceiling - l.windscreenTop > 0.01f) {
    BusMeshes::Add(mesh, BusMeshes::Panel(
                             {0.0f, (l.windscreenTop + ceiling) / 2.0f, l.front - kWall},
                             {half, 0.0f, 0.0f}, {0.0f, (ceiling - l.windscreenTop) / 2.0f, 0.0f}));
  }
  return mesh;
}

// The pillars either side of the windscreen, dark so they frame the view.
Mesh Pillars(const BusLayout& l) {
  Mesh mesh;
  const float half = Inner(l);
  const float ceiling = Ceiling(l);
  // Half the width of the clear view. At 2.5 m wide with 0.3 m corners it is 0.89 m, which leaves
  // a pillar 0.29 m wide out to the inner wall at 1.18 m.
  const float glass = l.width / 2.0f - l.cornerRadius - 0.06f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (glass + half) / 2.0f;
    BusMeshes::Add(mesh, BusMeshes::Panel({x, (l.floor + ceiling) / 2.0f, l.front - kWall},
                                          {(half - glass) / 2.0f, 0.0f, 0.0f},
                                          {0.0f, (ceiling - l.floor) / 2.0f, 0.0f}));
  }
  return mesh;
}

Mesh Floor(const BusLayout& l) {
  const float half = Inner(l);
  // A half extent, as Panel takes them: 5.93 m on a 12 m bus. The negative second axis turns the
  // panel face up; CeilingPanel uses the same numbers with a positive one to face down.
  const float length = (l.front - l.rear) / 2.0f - kWall;
  return BusMeshes::Panel({0.0f, l.floor, (l.front + l.rear) / 2.0f}, {-half, 0.0f, 0.0f},
                          {0.0f, 0.0f, -length});
}

Mesh CeilingPanel(const BusLayout& l) {
  const float half = Inner(l);
  const float length = (l.front - l.rear) / 2.0f - kWall;
  return BusMeshes::Panel({0.0f, Ceiling(l), (l.front + l.rear) / 2.0f}, {-half, 0.0f, 0.0f},
                          {0.0f, 0.0f, length});
}

// The strips hang 1 cm under the ceiling so the two surfaces don't share a plane. The 0.3 m shift
// back makes them end 1.5 m short of the front face but only 0.9 m short of the rear.
Mesh LightStrips(const BusLayout& l) {
  Mesh mesh;
  const float length = (l.front - l.rear) / 2.0f - 1.2f;
  for (float side : {-1.0f, 1.0f}) {
    BusMeshes::Add(mesh, BusMeshes::Panel({side * (Inner(l) - 0.45f), Ceiling(l) - 0.01f,
                                           (l.front + l.rear) / 2.0f - 0.3f},
                                          {-0.08f, 0.0f, 0.0f}, {0.0f, 0.0f, length}));
  }
  return mesh;
}

// A seat facing forward with its front edge at z.
void Seat(Mesh& mesh, glm::vec3 at) {
  BusMeshes::Add(mesh,
                 BusMeshes::Block(at + glm::vec3(0.0f, 0.0f, -0.2f), {0.44f, 0.1f, 0.42f}, 0.04f));
  // A negative turn about +x tips the top of the backrest towards the rear.
  const glm::quat lean = glm::angleAxis(glm::radians(-10.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  BusMeshes::Add(mesh, BusMeshes::Block(at + glm::vec3(0.0f, 0.33f, -0.43f), {0.44f, 0.62f, 0.08f},
                                        0.035f, lean));
}

// Takes a seat as the 0.5 m behind its front edge z and keeps 5 cm from every span. With a span
// from -2 to 0, a seat at z = 0.5 is refused and one at 0.6 fits.
bool Clear(float z, const std::vector<Span>& keepOut) {
  for (const Span& s : keepOut) {
    if (z > s.rear - 0.05f && z - 0.5f < s.front + 0.05f) {
      return false;
    }
  }
  return true;
}

// Geometry gathered by surface rather than by object, so each mesh is drawn once with one paint.
// What goes into a mesh therefore decides its look: the driver's seat goes into boxes and gets the
// dashboard paint.
struct Cabin {
  Mesh seats;
  Mesh frames;
  Mesh poles;
  Mesh boxes;
};

void PassengerArea(const BusLayout& l, Cabin& c) {
  const float seatY = l.floor + BusInteriorModel::kSeatTop - 0.05f; // the cushion's centre
  // Seat centres of the window and aisle places. With the inner wall at 1.18 m they are 0.92 and
  // 0.46 m; seats 0.44 m wide then leave an aisle of 0.48 m.
  const float outer = Inner(l) - 0.26f;
  const float inner = outer - 0.46f;
  const float first = l.front - 2.1f;
  std::vector<Span> rightOut;
  for (const Span& door : l.doors) {
    // Standing room by the doors.
    rightOut.push_back({door.rear - 0.6f, door.front + 0.2f});
  }
  std::vector<Span> leftOut;
  if (l.articulated) {
    leftOut.push_back({l.bellows.rear - 0.2f, l.bellows.front + 0.3f});
    rightOut.push_back(leftOut.back());
  }
  const float ceiling = Ceiling(l);
  int row = 0;
  // The row number advances in the loop header, so rows skipped beside a door or the bellows still
  // count. Poles thus stay on the same even rows on both sides.
  for (float z = first; z > l.rear + 0.7f; z -= 0.82f, ++row) {
    for (bool right : {false, true}) {
      if (!Clear(z, right ? rightOut : leftOut)) {
        continue;
      }
      const float side = right ? 1.0f : -1.0f;
      Seat(c.seats, {side * outer, seatY, z});
      Seat(c.seats, {side * inner, seatY, z});
      BusMeshes::Add(c.frames,
                     BusMeshes::Block({side * (outer + inner) / 2.0f, l.floor + 0.2f, z - 0.2f},
                                      {0.7f, 0.4f, 0.06f}, 0.01f));
      if (row % 2 == 0) {
        const float x = side * (inner - 0.25f);
        BusMeshes::Add(c.poles,
                       BusMeshes::Bar({x, l.floor, z - 0.05f}, {x, ceiling, z - 0.05f}, 0.02f));
      }
    }
  }
  for (const Span& door : l.doors) {
    for (float z : {door.rear - 0.1f, door.front + 0.1f}) {
      const float x = Inner(l) - 0.12f;
      BusMeshes::Add(c.poles, BusMeshes::Bar({x, l.floor, z}, {x, ceiling, z}, 0.02f));
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (Inner(l) - 0.55f);
    BusMeshes::Add(c.poles, BusMeshes::Bar({x, ceiling - 0.22f, l.rear + 0.4f},
                                           {x, ceiling - 0.22f, l.front - 1.9f}, 0.018f));
  }
  // The box is 0.4 m high, which is exactly the underside of the seat cushions, so seat rows need
  // not keep clear of the axles.
  for (float axle : l.axles) {
    for (float side : {-1.0f, 1.0f}) {
      BusMeshes::Add(c.boxes, BusMeshes::Block({side * (Inner(l) - 0.22f), l.floor + 0.2f, axle},
                                               {0.44f, 0.4f, 2.0f * l.archRadius}, 0.05f));
    }
  }
}

// The driver's seat and cab screen behind the driver.
void DriverPlace(const BusLayout& l, Cabin& c) {
  // The cushion's centre comes out 5 cm behind the driver's eye, since Seat sets it 0.2 m back
  // from the front edge given here.
  const glm::vec3 seat{l.driverEye.x, l.floor + 0.5f, l.driverEye.z + 0.15f};
  BusMeshes::Add(
      c.frames, BusMeshes::Block(seat - glm::vec3(0.0f, 0.25f, 0.2f), {0.35f, 0.5f, 0.35f}, 0.03f));
  Seat(c.boxes, seat);
  BusMeshes::Add(
      c.boxes, BusMeshes::Block(seat + glm::vec3(0.0f, 0.8f, -0.45f), {0.3f, 0.22f, 0.1f}, 0.04f));
  // Thin across the bus and 0.9 m along it, so it stands on the aisle side, from 0.1 to 1.0 m
  // behind the eye.
  BusMeshes::Add(c.frames, BusMeshes::Block({l.driverEye.x + 0.55f, l.floor + 0.6f, seat.z - 0.7f},
                                            {0.04f, 1.2f, 0.9f}, 0.01f));
}

Mesh Dashboard(const BusLayout& l) {
  Mesh mesh;
  const float x0 = -Inner(l);
  // The main block ends 0.75 m to the right of the driver's eye, and the low shelf starts from the
  // same x so that no gap opens between them.
  const float x1 = l.driverEye.x + 0.75f;
  const float top = l.steeringCentre.y - 0.12f;
  BusMeshes::Add(mesh, BusMeshes::Block({(x0 + x1) / 2.0f, (l.floor + top) / 2.0f, l.front - 0.35f},
                                        {x1 - x0, top - l.floor, 0.5f}, 0.04f));
  // A low shelf across to the door.
  const float right = l.width / 2.0f - l.cornerRadius;
  BusMeshes::Add(mesh, BusMeshes::Block({(x1 + right) / 2.0f, l.floor + 0.45f, l.front - 0.3f},
                                        {right - x1, 0.9f, 0.4f}, 0.04f));
  return mesh;
}

// The dial faces the driver's eye; the needle turns on its face.
Transform* Speedometer(SceneObject& interior, const BusLayout& l, int dialMax) {
  const glm::vec3 at{l.driverEye.x, l.steeringCentre.y + 0.09f, l.front - 0.58f};
  SceneObject& dial = BusParts::Child(interior, "Dial", at);
  // The dial's forward (+z) points at the eye.
  dial.GetTransform().localRotation =
      glm::quatLookAtLH(glm::normalize(l.driverEye - at), glm::vec3(0.0f, 1.0f, 0.0f));
  auto face = BusParts::Surface({1.0f, 1.0f, 1.0f}, 0.2f);
  face->texture = std::make_shared<Texture>(BusTextures::SpeedoDial(dialMax), TextureWrap::Clamp);
  face->emissive = {0.5f, 0.5f, 0.5f};
  // The same texture masks the glow, so the bright marks of the dial stay readable in the dark.
  face->emissiveMap = face->texture;
  BusParts::Draw(BusParts::Child(dial, "Face"),
                 BusMeshes::Panel({0.0f, 0.0f, 0.0f}, {-0.085f, 0.0f, 0.0f}, {0.0f, 0.085f, 0.0f}),
                 face);
  // The pivot lies at the dial's centre, 6 mm in front of the face. The block is offset upwards
  // instead, from -0.005 to 0.065 m, so turning this object sweeps the tip round.
  SceneObject& needle = BusParts::Child(dial, "Needle", {0.0f, 0.0f, 0.006f});
  auto red = BusParts::Surface({1.0f, 0.15f, 0.05f});
  red->emissive = {0.8f, 0.1f, 0.02f};
  BusParts::Draw(needle, BusMeshes::Block({0.0f, 0.03f, 0.0f}, {0.008f, 0.07f, 0.004f}, 0.001f),
                 red);
  return &needle.GetTransform();
}

Transform* SteeringWheel(SceneObject& interior, const BusLayout& l, const BusPaints& p) {
  SceneObject& column = BusParts::Child(interior, "Column", l.steeringCentre);
  const glm::vec3 lean{0.0f, std::cos(glm::radians(BusInteriorModel::kColumnLean)),
                       -std::sin(glm::radians(BusInteriorModel::kColumnLean))};
  // Rotates straight up onto the leaned axis; both vectors must have unit length. The wheel is a
  // child of the column, so a turn about its own up axis follows the lean while the shaft stays
  // still.
  column.GetTransform().localRotation = glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), lean);
  BusParts::Draw(BusParts::Child(column, "Shaft"),
                 BusMeshes::Bar({0.0f, -0.6f, 0.0f}, {0.0f, -0.02f, 0.0f}, 0.035f), p.dash);
  SceneObject& wheel = BusParts::Child(column, "Wheel");
  Mesh rim = BusMeshes::Torus(0.24f, 0.018f);
  for (float a : {90.0f, 210.0f, 330.0f}) {
    const float r = glm::radians(a);
    BusMeshes::Add(rim, BusMeshes::Bar({0.0f, 0.0f, 0.0f},
                                       {0.23f * std::cos(r), 0.0f, 0.23f * std::sin(r)}, 0.012f));
  }
  BusMeshes::Add(rim, BusMeshes::Bar({0.0f, -0.02f, 0.0f}, {0.0f, 0.03f, 0.0f}, 0.05f));
  BusParts::Draw(wheel, std::move(rim), p.wheel);
  return &wheel.GetTransform();
}

} // namespace

int BusInteriorModel::DialMax(int maxSpeed) {
  // Adding 19 before the integer division rounds up to a multiple of 20: 65 gives 130, then 140,
  // then 160 with the spare step. Zero or a negative speed gives 20, so the scale never has zero
  // length.
  return (2 * std::max(0, maxSpeed) + 19) / 20 * 20 + 20;
}

BusInteriorModel::Built BusInteriorModel::Build(SceneObject& bus, const BusLayout& l,
                                                const BusPaints& p, int dialMax) {
  Built built;
  SceneObject& interior = BusParts::Child(bus, "Interior");
  built.interior = &interior;
  BusParts::Draw(BusParts::Child(interior, "Walls"), Walls(l), p.cabin);
  BusParts::Draw(BusParts::Child(interior, "Floor"), Floor(l), p.floor);
  BusParts::Draw(BusParts::Child(interior, "Ceiling"), CeilingPanel(l), p.ceiling);
  BusParts::Draw(BusParts::Child(interior, "CeilingLights"), LightStrips(l), p.interiorLight);
  BusParts::Draw(BusParts::Child(interior, "Dashboard"), Dashboard(l), p.dash);
  BusParts::Draw(BusParts::Child(interior, "Pillars"), Pillars(l), p.trim);
  Cabin cabin;
  // Both calls must come before the moves below, because they append to the same meshes.
  PassengerArea(l, cabin);
  DriverPlace(l, cabin);
  BusParts::Draw(BusParts::Child(interior, "Seats"), std::move(cabin.seats), p.seat);
  BusParts::Draw(BusParts::Child(interior, "SeatFrames"), std::move(cabin.frames), p.metal);
  BusParts::Draw(BusParts::Child(interior, "Poles"), std::move(cabin.poles), p.pole);
  BusParts::Draw(BusParts::Child(interior, "WheelBoxes"), std::move(cabin.boxes), p.dash);
  built.needle = Speedometer(interior, l, dialMax);
  built.wheel = SteeringWheel(interior, l, p);
  return built;
}

} // namespace citybus
