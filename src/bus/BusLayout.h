#pragma once

#include "bus/BusCatalogue.h"

#include <string>
#include <vector>

namespace citybus {

// A stretch along the bus's length, metres from its centre (+z forward).
struct Span {
  float rear = 0.0f;
  float front = 0.0f;
  float Centre() const { return (rear + front) / 2.0f; }
  float Length() const { return front - rear; }
  bool Overlaps(const Span& other) const { return rear < other.front && other.rear < front; }
};

// A band of windows along one side: its height and the panes it is cut into.
struct WindowRow {
  float bottom = 0.0f; // m above the road
  float top = 0.0f;
  std::vector<Span> leftPanes;
  std::vector<Span> rightPanes;
};

// Where everything on a bus goes, worked out from its model's size and wheels so that each of
// the catalogue's buses gets the body its size asks for: one or two decks, a bellows on a long
// one, doors on the right between the wheel arches. All heights are from the road, all lengths
// from the centre of the body.
struct BusLayout {
  static constexpr float kGroundClearance = 0.35f; // road to the underside of the body
  static constexpr float kPillar = 0.1f;           // gap between two window panes

  float width = 0.0f;
  float length = 0.0f;
  float bottom = kGroundClearance;
  float top = 0.0f;
  float front = 0.0f;        // z of the front face
  float rear = 0.0f;         // z of the rear face
  float floor = 0.0f;        // passenger floor
  float cornerRadius = 0.0f; // plan-view rounding of the four vertical corners
  int decks = 1;
  bool articulated = false;
  Span bellows; // the joint of an articulated bus; empty otherwise
  float archRadius = 0.0f;
  std::vector<float> axles; // z of each axle, front first
  std::vector<Span> doors;  // front door first
  float doorTop = 0.0f;
  std::vector<WindowRow> windows; // lower deck first
  // The windscreen on the front face.
  float windscreenBottom = 0.0f;
  float windscreenTop = 0.0f;
  // The destination sign: the strip of the front face above the windscreen.
  float signBottom = 0.0f;
  float signTop = 0.0f;
  std::string signText;
  // The driver's side is the left (-x): the doors are on the right.
  glm::vec3 driverEye{0.0f};
  glm::vec3 steeringCentre{0.0f};

  static BusLayout For(const BusModel& model);
  // Panes of about `pane` metres filling `band`, leaving out what `skip` covers.
  static std::vector<Span> Panes(Span band, const std::vector<Span>& skip, float pane);
};

} // namespace citybus
