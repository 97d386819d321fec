/*
 * Works out a walk from the kerb to each seat position that fits a bus layout, and hangs the walks
 * on the bus as objects. Walks is pure geometry; Attach turns its points into transforms, and a
 * walk's place in the list becomes the seat's number.
 */
#include "modes/PassengerWaypoints.h"

#include "bus/BusLayout.h"
#include "bus/SimpleCarController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <string>

namespace citybus {
namespace {

constexpr float kWall = 0.07f;     // the cabin's inner wall stands this far in from the shell
constexpr float kRowPitch = 0.82f; // seat rows, front to back
constexpr float kFirstRow = 2.1f;  // the first row behind the front face

// A seat takes up z - 0.5 to z, with 0.05 to spare at both ends. For a span from 1.0 to 2.0, a
// seat at 2.5 is refused and one at 2.6 is clear.
bool ClearOf(float z, const std::vector<Span>& keepOut) {
  for (const auto& s : keepOut) {
    if (z > s.rear - 0.05f && z - 0.5f < s.front + 0.05f) {
      return false;
    }
  }
  return true;
}

} // namespace

std::vector<std::vector<glm::vec3>> PassengerWaypoints::Walks(const BusLayout& l) {
  std::vector<std::vector<glm::vec3>> walks;
  if (l.doors.empty()) {
    return walks;
  }
  // Both are distances from the centre line: a width of 2.5 gives 0.92 for outer and 0.46 for
  // inner.
  const float outer = l.width / 2.0f - kWall - 0.26f;
  const float inner = outer - 0.46f;
  // Seats stand clear of the doors' standing room on the right and the bellows.
  std::vector<Span> rightOut;
  for (const auto& door : l.doors) {
    rightOut.push_back({door.rear - 0.6f, door.front + 0.2f});
  }
  std::vector<Span> leftOut;
  if (l.articulated) {
    leftOut.push_back({l.bellows.rear - 0.2f, l.bellows.front + 0.3f});
    rightOut.push_back(leftOut.back());
  }
  // Every walk enters by the first door listed, which the early return guarantees to exist.
  const float door = l.doors.front().Centre();
  const glm::vec3 kerb{l.width / 2.0f + 0.6f, 0.0f, door};
  const glm::vec3 step{l.width / 2.0f - 0.35f, l.floor, door};
  const glm::vec3 aisle{0.0f, l.floor, door};
  // Goes from front to back, left side before right and inner seat before outer, which fixes the
  // numbering.
  for (float z = l.front - kFirstRow; z > l.rear + 0.7f; z -= kRowPitch) {
    for (bool right : {false, true}) {
      if (!ClearOf(z, right ? rightOut : leftOut)) {
        continue;
      }
      const float side = right ? 1.0f : -1.0f;
      for (float x : {inner, outer}) {
        const glm::vec3 row{0.0f, l.floor, z + 0.3f};
        const glm::vec3 seat{side * x, l.floor, z + 0.02f};
        walks.push_back({kerb, step, aisle, row, {side * x, l.floor, z + 0.3f}, seat});
      }
    }
  }
  return walks;
}

void PassengerWaypoints::Attach(SimpleCarController& bus, const BusLayout& layout) {
  if (!bus.WaypointsForPassengers.empty()) {
    return;
  }
  SceneObject& root = bus.Object();
  Scene& scene = root.GetScene();
  SceneObject& holder = scene.CreateObject("PassengerPaths", &root);
  const auto walks = Walks(layout);
  for (std::size_t k = 0; k < walks.size(); ++k) {
    SceneObject& path = scene.CreateObject("Seat_" + std::to_string(k), &holder);
    for (std::size_t w = 0; w < walks[k].size(); ++w) {
      SceneObject& point = scene.CreateObject("Point_" + std::to_string(w), &path);
      // Walks gives points in the bus's space, so they are set as local positions and move with
      // the bus.
      point.GetTransform().localPosition = walks[k][w];
    }
    bus.WaypointsForPassengers.push_back(&path.GetTransform());
  }
}

} // namespace citybus
