#include "bus/BusLayout.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

constexpr float kDoubleDeckHeight = 3.8f; // taller bodies carry a second deck
constexpr float kArticulatedLength = 13.5f;
constexpr float kDoorWidth = 1.25f;
constexpr float kFrontDoorMin = 0.8f;
constexpr float kPane = 1.35f;

// Doors: one ahead of the front wheels, one (two on an articulated bus) between the axles.
// On an articulated bus the middle axle stands just ahead of the joint: one door goes between
// the front and middle wheels, one in the trailer ahead of its wheels.
std::vector<Span> Doors(const BusLayout& l) {
  std::vector<Span> doors;
  const float frontEdge = l.front - 0.15f;
  const float behindArch = l.axles.front() + l.archRadius + 0.08f;
  const float width = std::clamp(frontEdge - behindArch, kFrontDoorMin, kDoorWidth);
  doors.push_back({frontEdge - width, frontEdge});
  const float betweenFront = l.axles.front() - l.archRadius - 0.15f;
  const float betweenRear = l.axles.back() + l.archRadius + 0.15f;
  if (l.articulated) {
    const float middleArch = l.axles[1] + l.archRadius + 0.15f;
    const float ahead = (betweenFront + middleArch) / 2.0f;
    const float behind = (l.bellows.rear + betweenRear) / 2.0f;
    doors.push_back({ahead - kDoorWidth / 2.0f, ahead + kDoorWidth / 2.0f});
    doors.push_back({behind - kDoorWidth / 2.0f, behind + kDoorWidth / 2.0f});
  } else {
    // A little behind the middle, where the standing room is.
    const float middle = (betweenFront + betweenRear) / 2.0f - 0.3f;
    doors.push_back({middle - kDoorWidth / 2.0f, middle + kDoorWidth / 2.0f});
  }
  return doors;
}

std::string SignText(const BusLayout& l) {
  if (l.decks == 2) {
    return "24 OLD TOWN";
  }
  if (l.articulated) {
    return "X1 EXPRESS";
  }
  return l.length < 10.5f ? "7 HARBOUR" : "12 CENTRAL";
}

void AddWindows(BusLayout& l) {
  const Span band{l.rear + 0.35f, l.front - 0.3f};
  std::vector<Span> leftSkip;
  std::vector<Span> rightSkip;
  for (const Span& door : l.doors) {
    rightSkip.push_back({door.rear - 0.08f, door.front + 0.08f});
  }
  if (l.articulated) {
    leftSkip.push_back(l.bellows);
    rightSkip.push_back(l.bellows);
  }
  const auto row = [&](float bottom, float top, bool lower) {
    WindowRow r{bottom, top, BusLayout::Panes(band, leftSkip, kPane), {}};
    // The upper deck runs over the doors.
    r.rightPanes = BusLayout::Panes(band, lower ? rightSkip : leftSkip, kPane);
    l.windows.push_back(std::move(r));
  };
  if (l.decks == 2) {
    // The lower windscreen reaches up past the driver's eye; the route display sits on the
    // upper deck's front, under its window.
    const float split = l.bottom + 2.35f;
    row(l.bottom + 1.0f, split - 0.2f, true);
    row(split + 0.5f, l.top - 0.3f, false);
    l.windscreenBottom = l.bottom + 0.6f;
    l.windscreenTop = split - 0.05f;
    l.signBottom = split + 0.06f;
    l.signTop = split + 0.4f;
  } else {
    row(l.bottom + 1.05f, l.top - 0.35f, true);
    // The sign stays on the flat of the front face, below the roof's rounded edge.
    l.signTop = l.top - l.cornerRadius - 0.04f;
    l.signBottom = l.signTop - 0.32f;
    l.windscreenBottom = l.bottom + 0.55f;
    l.windscreenTop = l.signBottom - 0.05f;
  }
}

} // namespace

std::vector<Span> BusLayout::Panes(Span band, const std::vector<Span>& skip, float pane) {
  // The free stretches of the band, then each cut into near-equal panes.
  std::vector<Span> sorted = skip;
  std::sort(sorted.begin(), sorted.end(),
            [](const Span& a, const Span& b) { return a.rear < b.rear; });
  std::vector<Span> free;
  float from = band.rear;
  for (const Span& s : sorted) {
    if (s.rear > from) {
      free.push_back({from, std::min(s.rear, band.front)});
    }
    from = std::max(from, s.front);
  }
  if (from < band.front) {
    free.push_back({from, band.front});
  }
  std::vector<Span> panes;
  for (const Span& f : free) {
    if (f.Length() < 0.3f) {
      continue; // too narrow for glass: stays body
    }
    const int count = std::max(1, static_cast<int>(std::lround(f.Length() / pane)));
    const float step = f.Length() / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      const float rear = f.rear + step * static_cast<float>(i);
      panes.push_back({rear + kPillar / 2.0f, rear + step - kPillar / 2.0f});
    }
  }
  return panes;
}

BusLayout BusLayout::For(const BusModel& m) {
  BusLayout l;
  l.width = m.size.x;
  l.length = m.size.z;
  l.top = l.bottom + m.size.y;
  l.front = m.size.z / 2.0f;
  l.rear = -m.size.z / 2.0f;
  l.floor = l.bottom + 0.28f;
  l.cornerRadius = std::min(0.3f, m.size.x * 0.12f);
  l.decks = m.size.y > kDoubleDeckHeight ? 2 : 1;
  l.articulated = m.size.z > kArticulatedLength;
  l.archRadius = m.wheelRadius + 0.13f;
  l.axles = {m.frontAxle, m.rearAxle};
  if (l.articulated) {
    // The joint sits behind the middle, ahead of the rear wheels, as on a real bendy bus.
    const float joint = (m.frontAxle + m.rearAxle) / 2.0f - 1.0f;
    l.bellows = {joint - 0.35f, joint + 0.35f};
    // The front section's own axle, clear of the bellows, carries that section's weight.
    l.axles.insert(l.axles.begin() + 1, l.bellows.front + l.archRadius + 0.15f);
  }
  l.doors = Doors(l);
  l.doorTop = l.bottom + 2.55f;
  AddWindows(l);
  l.signText = SignText(l);
  const float driverX = -m.size.x / 2.0f + 0.62f;
  l.driverEye = {driverX, l.floor + 1.45f, l.front - 1.15f};
  l.steeringCentre = {driverX, l.floor + 1.05f, l.front - 0.72f};
  return l;
}

} // namespace citybus
