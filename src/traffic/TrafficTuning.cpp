#include "traffic/TrafficTuning.h"

#include <algorithm>
#include <cmath>

namespace citybus {

namespace {

TrafficTuning Make(std::string_view name, int maxSpeed, int steer, float sensor,
                   float cornerSpeed = TrafficTuning{}.cornerSpeed) {
  TrafficTuning t;
  t.name = name;
  t.MaxSpeed = maxSpeed;
  t.MaxSteerAngle = steer;
  t.SensorLength = sensor;
  t.cornerSpeed = cornerSpeed;
  return t;
}

const std::array<TrafficTuning, TrafficTuning::kCarKinds>& Cars() {
  // The small lorry takes sharp bends slowly and steers harder: at a car's pace its long body swung
  // out of a right turn into a narrow street, across the lane beside, where traffic waits. Even
  // so its front still swings over the oncoming lane of a one-lane street as it straightens, so
  // it turns into one only where it has no other way.
  static const std::array<TrafficTuning, TrafficTuning::kCarKinds> cars = [] {
    std::array<TrafficTuning, TrafficTuning::kCarKinds> kinds{
        Make("Hatchback", 40, 40, 12.0f),   Make("Saloon", 42, 44, 12.5f),
        Make("Taxi", 40, 44, 12.5f),        Make("Van", 36, 48, 13.0f),
        Make("Lorry", 32, 70, 14.0f, 8.0f),
    };
    kinds[4].wideStreets = true;
    return kinds;
  }();
  return cars;
}

} // namespace

float TrafficTuning::SideAim(float side, float length) const {
  if (length <= 0.0f) {
    return sensorAim;
  }
  const float room = std::clamp((kSideRayReach - side) / length, 0.0f, 1.0f);
  return std::min(sensorAim, glm::degrees(std::asin(room)));
}

const TrafficTuning& TrafficTuning::Car(int kind) {
  return Cars()[static_cast<std::size_t>(std::clamp(kind, 0, kCarKinds - 1))];
}

const TrafficTuning& TrafficTuning::Bike() {
  static const TrafficTuning bike = [] {
    TrafficTuning t = Make("Bike", 30, 30, 12.0f);
    return t;
  }();
  return bike;
}

const TrafficTuning& TrafficTuning::Sports() {
  static const TrafficTuning sports = [] {
    TrafficTuning t = Make("Sports", 95, 22, 20.0f);
    t.MaxTorque = 900;
    return t;
  }();
  return sports;
}

} // namespace citybus
