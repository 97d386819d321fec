/*
 * Builds the visible outside of a bus as meshes computed from its layout. Build draws the painted
 * shell on the body object and then adds the other parts, one per material, as named children made
 * by the helpers above it. Coordinates are in the bus's space, with x to the right, y up and z
 * forward. Flat details lie in thin layers over the shell: stripes at 0.004, surrounds at 0.006
 * and glass at 0.012, and that order keeps the glass in front of its black frame.
 */
#include "bus/BusBodyModel.h"

#include "bus/BusMeshes.h"
#include "bus/BusTextures.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace citybus {
namespace {

constexpr float kSkin = 0.006f; // how far surface details stand off the shell

// The x of a side wall, moved outwards by `out`: a bus 2.5 wide gives 1.256 on the right and
// -1.256 on the left with the default offset.
float Side(const BusLayout& l, bool right, float out = kSkin) {
  return (right ? 1.0f : -1.0f) * (l.width / 2.0f + out);
}

// A panel on one side of the bus spanning [rear, front] x [bottom, top], facing outwards.
Mesh SidePanel(const BusLayout& l, bool right, Span along, float bottom, float top,
               float out = kSkin) {
  const glm::vec3 centre{Side(l, right, out), (bottom + top) / 2.0f, along.Centre()};
  // Seen from the right side, forward (+z) is to the viewer's right.
  const glm::vec3 halfRight{0.0f, 0.0f, (right ? 0.5f : -0.5f) * along.Length()};
  // Panel takes a centre and two half-extents, so the height is halved here.
  return BusMeshes::Panel(centre, halfRight, {0.0f, (top - bottom) / 2.0f, 0.0f});
}

// A panel on the front (or rear) face, facing forwards (or backwards).
Mesh EndPanel(const BusLayout& l, bool front, float halfWidth, float bottom, float top,
              float out = kSkin) {
  const glm::vec3 centre{0.0f, (bottom + top) / 2.0f, front ? l.front + out : l.rear - out};
  // Seen from ahead, the bus's right (+x) is on the viewer's left, hence the minus sign at the
  // front.
  const glm::vec3 halfRight{(front ? -1.0f : 1.0f) * halfWidth, 0.0f, 0.0f};
  return BusMeshes::Panel(centre, halfRight, {0.0f, (top - bottom) / 2.0f, 0.0f});
}

std::vector<Span> Skips(const BusLayout& l, bool right) {
  std::vector<Span> skip;
  if (right) {
    for (const Span& door : l.doors) {
      skip.push_back({door.rear - 0.05f, door.front + 0.05f});
    }
  }
  if (l.articulated) {
    skip.push_back(l.bellows);
  }
  return skip;
}

// Half the flat part of an end face, between the rounded corners: width 2.5 with radius 0.3 gives
// 0.95. A wider flat panel would stick out past the curve.
float EndHalfWidth(const BusLayout& l) {
  return l.width / 2.0f - l.cornerRadius;
}

Mesh Glass(const BusLayout& l) {
  Mesh mesh;
  for (std::size_t row = 0; row < l.windows.size(); ++row) {
    const WindowRow& w = l.windows[row];
    for (bool right : {false, true}) {
      for (const Span& pane : right ? w.rightPanes : w.leftPanes) {
        // The 0.04 taken off top and bottom lets the black surround show as a frame.
        BusMeshes::Add(mesh, SidePanel(l, right, pane, w.bottom + 0.04f, w.top - 0.04f, 0.012f));
      }
    }
  }
  const float half = EndHalfWidth(l) - 0.06f;
  BusMeshes::Add(mesh, EndPanel(l, true, half, l.windscreenBottom, l.windscreenTop, 0.012f));
  // The layout needs at least one window row; on a double-decker the last row is the upper deck,
  // which gets glass at both ends. A single-decker has a smaller rear window that starts 0.5 above
  // the side windows.
  if (l.decks == 2) {
    const WindowRow& upper = l.windows.back();
    BusMeshes::Add(mesh, EndPanel(l, true, half, upper.bottom, upper.top, 0.012f));
    BusMeshes::Add(mesh, EndPanel(l, false, half * 0.8f, upper.bottom, upper.top, 0.012f));
  } else {
    const WindowRow& row = l.windows.front();
    BusMeshes::Add(mesh, EndPanel(l, false, half * 0.75f, row.bottom + 0.5f, row.top, 0.012f));
  }
  return mesh;
}

// The black surrounds the glass sits in: a continuous band along each window row.
Mesh Surrounds(const BusLayout& l) {
  Mesh mesh;
  for (std::size_t row = 0; row < l.windows.size(); ++row) {
    const WindowRow& w = l.windows[row];
    for (bool right : {false, true}) {
      const std::vector<Span>& panes = right ? w.rightPanes : w.leftPanes;
      for (const Span& pane : panes) {
        // Half a pillar is added at both ends, so the surrounds of panes one pillar apart meet
        // without a gap.
        const Span wide{pane.rear - BusLayout::kPillar / 2.0f,
                        pane.front + BusLayout::kPillar / 2.0f};
        BusMeshes::Add(mesh, SidePanel(l, right, wide, w.bottom, w.top));
      }
    }
  }
  const float half = EndHalfWidth(l) - 0.01f;
  // Reaches from below the windscreen to above the route sign, so both sit in one black area.
  BusMeshes::Add(mesh, EndPanel(l, true, half, l.windscreenBottom - 0.04f, l.signTop + 0.02f));
  return mesh;
}

// The livery band under the lower windows, and on a double-decker between the decks.
Mesh Stripes(const BusLayout& l) {
  Mesh mesh;
  const Span along{l.rear + 0.05f, l.front - 0.05f};
  const auto band = [&](float bottom, float top, bool lower) {
    for (bool right : {false, true}) {
      // The lower band breaks at the doors on the right side. The band between the decks runs
      // above them, so it uses the left side's skips for both sides and breaks just for bellows.
      const std::vector<Span> pieces =
          BusLayout::Panes(along, lower ? Skips(l, right) : Skips(l, false), 100.0f);
      for (const Span& piece : pieces) {
        const Span full{piece.rear - BusLayout::kPillar / 2.0f,
                        piece.front + BusLayout::kPillar / 2.0f};
        BusMeshes::Add(mesh, SidePanel(l, right, full, bottom, top, 0.004f));
      }
    }
  };
  const float low = l.windows.front().bottom;
  // Window bottoms at 1.2 put the band between 0.98 and 1.10.
  band(low - 0.22f, low - 0.1f, true);
  if (l.decks == 2) {
    band(l.windows.front().top + 0.08f, l.windows.back().bottom - 0.08f, false);
  }
  return mesh;
}

// Places one arch per axle and side, centred on the wheel. Its drop reaches from the wheel centre
// to the shell's lower edge plus 0.01, so no strip of paint is left below it.
Mesh Wells(const BusLayout& l, float wheelCentre) {
  Mesh mesh;
  for (float axle : l.axles) {
    for (bool right : {false, true}) {
      const Mesh well = BusMeshes::ArchWell(l.archRadius, wheelCentre - l.bottom + 0.01f, right);
      mesh.Append(well,
                  glm::translate(glm::mat4(1.0f), {Side(l, right, 0.004f), wheelCentre, axle}));
    }
  }
  return mesh;
}

Mesh Bumpers(const BusLayout& l) {
  Mesh mesh;
  // The flat width plus 0.3, so the bumper's ends run on past the start of the rounded corners.
  const float width = l.width - 2.0f * l.cornerRadius + 0.3f;
  for (bool front : {true, false}) {
    const float z = front ? l.front + 0.03f : l.rear - 0.03f;
    BusMeshes::Add(mesh,
                   BusMeshes::Block({0.0f, l.bottom + 0.12f, z}, {width, 0.26f, 0.14f}, 0.05f));
  }
  return mesh;
}

// Mirrors on arms reaching forward from the front corners, heads hanging down beside the
// windscreen, as city buses wear them.
void Mirrors(const SceneObject& bus, SceneObject& body, const BusLayout& l, const BusPaints& p) {
  Mesh arms;
  Mesh heads;
  Mesh faces;
  // On a double-decker the mirrors hang from just above the lower windows, not from near the roof.
  const float y = l.decks == 2 ? l.windows.front().top + 0.1f : l.top - 0.45f;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 root{side * (l.width / 2.0f - 0.05f), y, l.front - 0.25f};
    const glm::vec3 tip{side * (l.width / 2.0f + 0.14f), y + 0.02f, l.front + 0.06f};
    BusMeshes::Add(arms, BusMeshes::Bar(root, tip, 0.025f));
    const glm::vec3 head = tip - glm::vec3(0.0f, 0.3f, 0.0f);
    // The head is 0.42 high, so its top is 0.21 above its centre; ending the arm at 0.2 sinks it
    // 0.01 into the head and hides the joint.
    BusMeshes::Add(arms, BusMeshes::Bar(tip, head + glm::vec3(0.0f, 0.2f, 0.0f), 0.02f));
    BusMeshes::Add(heads, BusMeshes::Block(head, {0.1f, 0.42f, 0.2f}, 0.035f));
    // The head is 0.2 deep, so 0.105 back puts the glass 0.005 behind its rear face, looking
    // towards the driver.
    BusMeshes::Add(faces, BusMeshes::Panel(head - glm::vec3(0.0f, 0.0f, 0.105f),
                                           {0.04f, 0.0f, 0.0f}, {0.0f, 0.18f, 0.0f}));
  }
  BusParts::DrawnPart(bus, body, "MirrorArms", std::move(arms), p.metal);
  BusParts::DrawnPart(bus, body, "Mirrors", std::move(heads), p.trim);
  BusParts::DrawnPart(bus, body, "MirrorGlass", std::move(faces), p.glass);
}

void RouteSign(const SceneObject& bus, SceneObject& body, const BusLayout& l) {
  auto glow = BusParts::Surface({0.05f, 0.04f, 0.02f}, 0.3f);
  glow->emissive = {1.0f, 0.62f, 0.08f};
  glow->emissiveMap =
      std::make_shared<Texture>(BusTextures::DestinationSign(l.signText), TextureWrap::Clamp);
  // The display keeps its dots' shape: its width follows the text's proportions.
  const Bitmap& dots = glow->emissiveMap->Pixels();
  const float height = (l.signTop - l.signBottom) * 0.8f;
  // A sign band 0.3 high gives a display 0.24 high; a bitmap of 160 by 16 dots then asks for a
  // half width of 1.2, and the flat front limits it. At that limit the dots are squeezed sideways.
  const float half = std::min(EndHalfWidth(l) - 0.1f,
                              height * dots.Width() / static_cast<float>(dots.Height()) / 2.0f);
  const float middle = (l.signTop + l.signBottom) / 2.0f;
  BusParts::DrawnPart(
      bus, body, "Sign",
      EndPanel(l, true, half, middle - height / 2.0f, middle + height / 2.0f, 0.012f), glow);
}

// Extras that tell the buses apart at a glance: the cooling unit on a single-decker's roof,
// the rubber bellows of an articulated one.
void RoofAndJoint(const SceneObject& bus, SceneObject& body, const BusLayout& l,
                  const BusPaints& p) {
  if (l.decks == 1) {
    // The unit is 2.6 long, so on an articulated bus its rear end stays 0.9 ahead of the bellows
    // and never spans the joint.
    const float z = l.articulated ? l.bellows.front + 2.2f : l.rear + l.length * 0.62f;
    BusParts::DrawnPart(
        bus, body, "RoofUnit",
        BusMeshes::Block({0.0f, l.top + 0.17f, z}, {l.width * 0.62f, 0.26f, 2.6f}, 0.1f), p.paint);
  }
  if (!l.articulated) {
    return;
  }
  Mesh ribs;
  constexpr int kRibs = 7;
  const float step = l.bellows.Length() / kRibs;
  for (int i = 0; i < kRibs; ++i) {
    ShellShape rib;
    // Even ribs are wider and taller than odd ones, which gives the folds. Both kinds are smaller
    // than the shell, so the joint looks recessed.
    rib.width = l.width - (i % 2 == 0 ? 0.06f : 0.14f);
    rib.bottom = l.bottom + 0.05f;
    rib.top = l.top - (i % 2 == 0 ? 0.04f : 0.08f);
    rib.rear = l.bellows.rear + step * static_cast<float>(i);
    rib.front = rib.rear + step;
    rib.roundFront = rib.roundRear = false;
    BusMeshes::Add(ribs, BusMeshes::Shell(rib));
  }
  BusParts::DrawnPart(bus, body, "Bellows", std::move(ribs), p.trim);
}

} // namespace

// An articulated bus gets two shells with the bellows between them. Both reach 0.02 into the
// bellows' span so no gap shows, and the ends at the joint are square.
Mesh BusBodyModel::ShellMesh(const BusLayout& l) {
  ShellShape shape;
  shape.width = l.width;
  shape.bottom = l.bottom;
  shape.top = l.top;
  shape.rear = l.rear;
  shape.front = l.front;
  shape.endRadius = l.cornerRadius;
  if (!l.articulated) {
    return BusMeshes::Shell(shape);
  }
  // Copied before `shape` is cut down to the front part, since it needs the original rear end and
  // rounding.
  ShellShape rearPart = shape;
  rearPart.front = l.bellows.rear + 0.02f;
  rearPart.roundFront = false;
  shape.rear = l.bellows.front - 0.02f;
  shape.roundRear = false;
  Mesh mesh = BusMeshes::Shell(shape);
  BusMeshes::Add(mesh, BusMeshes::Shell(rearPart));
  return mesh;
}

void BusBodyModel::Build(const SceneObject& bus, SceneObject& body, const BusLayout& l,
                         const BusPaints& p) {
  const glm::vec3 at = body.GetTransform().localPosition;
  Mesh shell;
  // The layout is in the bus's space but this mesh is drawn in the body's, so the body's offset is
  // taken out. Rotation and scale are not, so the body must sit directly under the bus with
  // neither.
  shell.Append(ShellMesh(l), glm::translate(glm::mat4(1.0f), -at));
  BusParts::Draw(body, std::move(shell), p.paint);
  BusParts::DrawnPart(bus, body, "Windows", Glass(l), p.glass);
  BusParts::DrawnPart(bus, body, "Surrounds", Surrounds(l), p.trim);
  BusParts::DrawnPart(bus, body, "Stripes", Stripes(l), p.stripe);
  // Wheels stand with their centre one radius above the road.
  BusParts::DrawnPart(bus, body, "WheelWells", Wells(l, l.archRadius - 0.13f), p.well);
  BusParts::DrawnPart(bus, body, "Bumpers", Bumpers(l), p.trim);
  Mirrors(bus, body, l, p);
  RouteSign(bus, body, l);
  RoofAndJoint(bus, body, l, p);
}

} // namespace citybus
