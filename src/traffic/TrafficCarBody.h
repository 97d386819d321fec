#pragma once

#include "traffic/TrafficVehicleMeshes.h"

namespace citybus {

struct TrafficVehicleShape;

// A car's, van's or lorry's body: the lofted shell with its bumpers, plates, grille, lamps,
// wheel wells, door lines and mirrors, and what marks out its kind (the taxi's sign and
// chequers, the van's sliding door, the lorry's chassis and box, the sports car's spoiler).
class TrafficCarBody {
public:
  static VehicleBodyMeshes Build(const TrafficVehicleShape& shape);
};

} // namespace citybus
