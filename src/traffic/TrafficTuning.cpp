#include "traffic/TrafficTuning.h"

#include <algorithm>

namespace citybus {

namespace {

TrafficTuning Make(std::string_view name, glm::vec3 size, float radius, float wheelbase, float mass,
                   int maxSpeed, int steer, float sensor) {
  TrafficTuning t;
  t.name = name;
  t.bodySize = size;
  t.wheelRadius = radius;
  t.track = size.x - 0.3f;
  t.wheelbase = wheelbase;
  t.mass = mass;
  // Springs sized to the load, so every kind sits about as deep in its travel.
  t.spring = mass * 9.81f / 4.0f / 0.08f;
  t.damper = t.spring * 0.1f;
  t.MaxSpeed = maxSpeed;
  t.MaxSteerAngle = steer;
  t.SensorLength = sensor;
  return t;
}

const std::array<TrafficTuning, TrafficTuning::kCarKinds>& Cars() {
  static const std::array<TrafficTuning, TrafficTuning::kCarKinds> cars{
      Make("Hatchback", {1.75f, 1.45f, 3.9f}, 0.30f, 2.45f, 1100.0f, 40, 40, 12.0f),
      Make("Saloon", {1.8f, 1.42f, 4.6f}, 0.32f, 2.75f, 1350.0f, 42, 40, 12.5f),
      Make("Taxi", {1.8f, 1.5f, 4.6f}, 0.32f, 2.75f, 1400.0f, 40, 40, 12.5f),
      Make("Van", {1.95f, 2.1f, 5.0f}, 0.34f, 3.1f, 1900.0f, 36, 42, 13.0f),
      Make("Lorry", {2.2f, 2.8f, 6.4f}, 0.42f, 3.8f, 3200.0f, 32, 52, 14.0f),
  };
  return cars;
}

} // namespace

const TrafficTuning& TrafficTuning::Car(int kind) {
  return Cars()[static_cast<std::size_t>(std::clamp(kind, 0, kCarKinds - 1))];
}

const TrafficTuning& TrafficTuning::Bike() {
  static const TrafficTuning bike = [] {
    TrafficTuning t = Make("Bike", {0.7f, 1.3f, 2.0f}, 0.31f, 1.35f, 230.0f, 30, 30, 6.0f);
    // Four wheels under it keep it upright: a narrow pair front and back.
    t.track = 0.5f;
    return t;
  }();
  return bike;
}

const TrafficTuning& TrafficTuning::Sports() {
  static const TrafficTuning sports = [] {
    TrafficTuning t = Make("Sports", {1.9f, 1.25f, 4.4f}, 0.33f, 2.6f, 1300.0f, 95, 22, 20.0f);
    t.MaxTorque = 900;
    return t;
  }();
  return sports;
}

} // namespace citybus
