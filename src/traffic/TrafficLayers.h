#pragma once

namespace citybus {

// The physics layers the traffic uses.
struct TrafficLayers {
  // Triggers the sensor rays look through (stations, spawn and event volumes, bus-facing
  // signals): only the traffic-facing signal triggers are meant for a driver's eyes.
  static constexpr int kIgnoreRaycast = 2;
  // Traffic vehicles' bodies.
  static constexpr int kVehicles = 8;
  // People on the crossings: the cars' rays see them, their bodies never push them.
  static constexpr int kPedestrians = 12;
  // Obstacles an overtaking vehicle backs away from.
  static constexpr int kBackAway = 14;
  // What the sensor rays hit.
  static constexpr unsigned kRayMask = ~(1u << kIgnoreRaycast);
};

} // namespace citybus
