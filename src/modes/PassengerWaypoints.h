#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

struct BusLayout;
class SimpleCarController;

// The walks into a bus, one per passenger seat: from the kerb side of the front door, up the
// step, along the aisle to the seat's row and to the front edge of the seat, at floor level.
class PassengerWaypoints {
public:
  // Each walk's points in the bus's own space.
  static std::vector<std::vector<glm::vec3>> Walks(const BusLayout& layout);
  // Puts the walks on the bus ("PassengerPaths/Seat_k", waypoints as children) and lists them
  // in its WaypointsForPassengers. A bus that has them already keeps its own.
  static void Attach(SimpleCarController& bus, const BusLayout& layout);
};

} // namespace citybus
