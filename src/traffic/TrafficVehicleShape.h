#pragma once

#include "traffic/TrafficVehicleModel.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// The measurements a traffic vehicle's model is drawn from, in metres in the vehicle's own space
// (x right, y up from the road, z forward, the footprint centred on the origin).
struct TrafficVehicleShape {
  TrafficVehicleKind kind = TrafficVehicleKind::Saloon;
  glm::vec3 size{1.8f, 1.45f, 4.6f}; // the footprint box: width, height, length
  float mass = 1300.0f;              // kg
  float clearance = 0.2f;            // underside of the body above the road
  float belt = 0.95f;                // where the glass starts
  // The body's top seen from the side, rear to front: (z, y). Above `belt` it is glass and roof.
  std::vector<glm::vec2> outline;
  float roofInset = 0.16f;      // how far in from the sides the roof edge sits
  glm::vec2 sideGlass{0.0f};    // z range of the side windows
  std::vector<float> pillars;   // z of the pillars standing between the side windows
  std::vector<float> doorLines; // z of the door shut lines on the sides
  float wheelRadius = 0.31f;
  float tyreWidth = 0.2f;
  float frontAxle = 1.4f;  // z
  float rearAxle = -1.35f; // z
  bool twinRear = false;   // a pair of tyres on each rear hub
  float headLampY = 0.7f;  // centre height of the head and tail lamps
  float tailLampY = 0.85f;
  // A box body behind the cab (the lorry): its z range; zero when there is none.
  glm::vec2 cargoBox{0.0f};

  static const TrafficVehicleShape& For(TrafficVehicleKind kind);
  static constexpr std::array<TrafficVehicleKind, 7> kKinds{
      TrafficVehicleKind::Hatchback, TrafficVehicleKind::Saloon, TrafficVehicleKind::Taxi,
      TrafficVehicleKind::Van,       TrafficVehicleKind::Lorry,  TrafficVehicleKind::Bike,
      TrafficVehicleKind::Sports};
  static const char* Name(TrafficVehicleKind kind);
  // The body colour: a taxi is always taxi yellow, the others take their kind's palette in turn.
  static glm::vec3 Paint(TrafficVehicleKind kind, std::uint32_t variant);
  // The outline's height at z (its ends held beyond them).
  float TopAt(float z) const;
};

} // namespace citybus
