#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>

namespace citybus {

// How each kind of computer-driven vehicle is built and driven: its size, wheels and mass, and
// the driver's limits and sensors. Speeds in km/h, lengths in metres, angles in degrees.
struct TrafficTuning {
  std::string_view name;
  glm::vec3 bodySize{1.8f, 1.45f, 4.2f}; // width, height, length
  float wheelRadius = 0.3f;
  float track = 1.5f;      // between the left and right wheels' centres
  float wheelbase = 2.5f;  // between the axles
  float mass = 1200.0f;    // kg
  float spring = 38000.0f; // N/m per wheel
  float damper = 3600.0f;  // N·s/m per wheel
  float suspensionDistance = 0.22f;
  int MaxSpeed = 40;
  int MaxSteerAngle = 30;
  float SensorLength = 12.0f;
  float sensorHeight = 0.6f; // above the road
  float sensorAim = 7.0f;    // the side rays turn outward by at most this much
  int MaxTorque = 800;
  float cornerSpeed = 16.0f; // km/h the vehicle takes a sharp bend at
  bool wideStreets = false;  // a long body: no turn into a one-lane street where it has a choice

  // How far from a vehicle's middle line its side rays may reach: inside its own lane, so two
  // vehicles meeting in the lanes either side of the centre line never see and hold each other.
  static constexpr float kSideRayReach = 1.5f;
  // The outward aim of a side ray starting `side` metres from the middle line and `length` long:
  // `sensorAim`, or less where that would take the ray's end past kSideRayReach.
  float SideAim(float side, float length) const;

  static const TrafficTuning& Car(int kind);
  static constexpr int kCarKinds = 5; // hatchback, saloon, taxi, van, small lorry
  static const TrafficTuning& Bike();
  static const TrafficTuning& Sports();
};

} // namespace citybus
