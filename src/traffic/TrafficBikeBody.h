#pragma once

#include "traffic/TrafficVehicleMeshes.h"

namespace citybus {

struct TrafficVehicleShape;

// A motorbike and its rider: frame, forks, tank, seat, engine and exhaust, the rider in jacket,
// jeans and a helmet of the bike's colour, leaning to the bars with feet on the pegs.
class TrafficBikeBody {
public:
  static VehicleBodyMeshes Build(const TrafficVehicleShape& shape);
};

} // namespace citybus
