#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synthesiser.h"
#include "traffic/TrafficVehicleModel.h"

namespace citybus {

// The engine loops of the traffic: each kind its own engine (a small four, a smooth six, a
// diesel van, a lorry's big diesel, a single-cylinder bike, a burbling eight), made in code,
// 2 s long so every firing and beat fits a whole number of times and the loop joins without a
// seam. Drivers play them at pitch 1.6 on the move (kFiringHz times 1.6 is what is heard).
class TrafficEngineSound {
public:
  static constexpr double kSeconds = 2.0;

  // The firing frequency of the kind's loop at pitch 1, Hz.
  static double FiringHz(TrafficVehicleKind kind);
  // The samples, the same on every run.
  static Synthesiser::Buffer Make(TrafficVehicleKind kind);
  // The process's clip of the kind; all are made on first use, safe from any thread.
  static ClipRef Clip(TrafficVehicleKind kind);
};

} // namespace citybus
