#include "traffic/TrafficVehicleTemplates.h"

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "traffic/AISafetyCollider.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficTuning.h"
#include "traffic/TrafficVehicleModel.h"
#include "traffic/Traffic_WheelMovement.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

#include <glm/gtc/quaternion.hpp>

namespace citybus {

namespace {

constexpr float kClearance = 0.22f;   // road to the underside of the body's box
constexpr int kHighwayPace = 35;      // km/h over a kind's town speed
constexpr float kHighwaySight = 1.6f; // times a kind's sensor length
constexpr float kSag = 0.08f;         // metres a spring gives under its share of the weight
constexpr float kBikeTorque = 160.0f; // N·m on each rear wheel

SceneObject& Child(SceneObject& parent, const std::string& name, glm::vec3 at) {
  SceneObject& object = parent.GetScene().CreateObject(name, &parent);
  object.GetTransform().localPosition = at;
  return object;
}

// Body, collider, centre of mass and wheels: the moving part every traffic vehicle shares.
struct Chassis {
  RigidBody* body = nullptr;
  SceneObject* collider = nullptr;
  std::array<PhysicsWheel*, 4> wheels{}; // front left, front right, rear left, rear right
  TrafficVehicleParts look;
};

// The model's wheel pivot, in the root's space; a bike's side wheels stand beside its own.
glm::vec3 WheelAt(const Transform& root, const TrafficVehicleParts& parts, std::size_t i,
                  float track) {
  const Transform* pivot = parts.wheels[i] != nullptr ? parts.wheels[i] : parts.wheels[i & 2u];
  glm::vec3 at = pivot != nullptr ? root.InverseTransformPoint(pivot->Position())
                                  : glm::vec3(0.0f, parts.wheelRadius, 0.0f);
  if (parts.wheels[1] == nullptr) {
    at.x = (i == 1 || i == 3) ? track / 2.0f : -track / 2.0f;
  }
  return at;
}

Chassis BuildChassis(SceneObject& root, TrafficVehicleKind kind, const TrafficTuning& t, bool bike,
                     std::uint32_t variant) {
  Chassis c;
  root.SetTag("TrafficVehicle");
  root.SetLayer(TrafficLayers::kVehicles);
  c.look = BuildTrafficVehicleModel(root.GetScene(), root, kind, variant);
  const float radius = c.look.wheelRadius;
  c.body = &root.AddComponent<RigidBody>(c.look.mass);
  c.body->angularDrag = 0.5f;
  SceneObject& com = Child(root, "COM", {0.0f, radius + 0.1f, 0.0f});
  c.body->centerOfMassMarker = &com.GetTransform();
  const glm::vec3 s = c.look.bodySize;
  SceneObject& collider = Child(root, "BodyCollider", {0.0f, 0.0f, 0.0f});
  collider.SetTag("TrafficVehicle");
  collider.SetLayer(TrafficLayers::kVehicles);
  collider.AddComponent<BoxCollider>(glm::vec3(s.x, s.y - kClearance, s.z),
                                     glm::vec3(0.0f, kClearance + (s.y - kClearance) / 2.0f, 0.0f));
  c.collider = &collider;
  // Springs sized to the load, so every kind sits about as deep in its travel.
  const float spring = c.look.mass * 9.81f / 4.0f / kSag;
  const std::array<const char*, 4> names{"WC_FL", "WC_FR", "WC_BL", "WC_BR"};
  for (std::size_t i = 0; i < 4; ++i) {
    glm::vec3 at = WheelAt(root.GetTransform(), c.look, i, bike ? t.track : s.x - 0.3f);
    // The wheel's object marks the top of its travel; at rest the wheel is where the model has it.
    at.y = radius + t.suspensionDistance * 0.5f;
    auto& wheel = Child(root, names[i], at).AddComponent<PhysicsWheel>();
    wheel.radius = radius;
    wheel.suspensionDistance = t.suspensionDistance;
    wheel.suspensionSpring = SuspensionSpring{spring, spring * 0.1f, 0.5f};
    wheel.mass = bike ? 8.0f : 18.0f;
    wheel.friction = 1.1f;
    c.wheels[i] = &wheel;
    if (Transform* shown = c.look.wheels[i]) {
      shown->Object().AddComponent<Traffic_WheelMovement>().TargetCollider = &wheel;
    }
  }
  return c;
}

// A ray origin at the front, aimed `aim` degrees outward (negative: to the left).
Transform& Sensor(SceneObject& root, const std::string& name, const TrafficTuning& t,
                  const glm::vec3& size, float x, float aim) {
  SceneObject& sensor = Child(root, name, {x, t.sensorHeight, size.z / 2.0f + 0.15f});
  sensor.GetTransform().localRotation = glm::angleAxis(glm::radians(aim), glm::vec3(0, 1, 0));
  return sensor.GetTransform();
}

void BuildCar(SceneObject& root, int kind, std::uint32_t variant, bool highway) {
  const TrafficTuning& t = TrafficTuning::Car(kind);
  Chassis c = BuildChassis(root, static_cast<TrafficVehicleKind>(kind), t, false, variant);
  const glm::vec3 s = c.look.bodySize;
  auto& driver = root.AddComponent<Vehicle_TrafficHandler>();
  driver.WC_FL = c.wheels[0];
  driver.WC_FR = c.wheels[1];
  driver.WC_BL = c.wheels[2];
  driver.WC_BR = c.wheels[3];
  driver.MaxTorque = t.MaxTorque;
  // On the highway the cars keep to its pace and look farther ahead.
  driver.MaxSpeed = highway ? t.MaxSpeed + kHighwayPace : t.MaxSpeed;
  driver.MaxSteerAngle = t.MaxSteerAngle;
  driver.CornerSpeed = t.cornerSpeed;
  driver.KeepsToWideStreets = t.wideStreets;
  driver.SensorLength = highway ? t.SensorLength * kHighwaySight : t.SensorLength;
  const float side = s.x / 2.0f - 0.1f;
  driver.F_MidSensor = &Sensor(root, "F_MidSensor", t, s, 0.0f, 0.0f);
  const float aim = t.SideAim(side, driver.SensorLength);
  driver.F_LeftSensor = &Sensor(root, "F_LeftSensor", t, s, -side, -aim);
  driver.F_RightSensor = &Sensor(root, "F_RightSensor", t, s, side, aim);
  driver.enginesound = c.look.engine;
  driver.brakeLights = c.look.brakeLights;
  driver.BodyCollider = c.collider;
  // The spawn-in window's trigger, a little larger than the body; its rays look through it.
  SceneObject& safety = Child(root, "SafetyCollider", {0.0f, 0.0f, 0.0f});
  safety.SetLayer(TrafficLayers::kIgnoreRaycast);
  safety.AddComponent<BoxCollider>(glm::vec3(s.x + 0.4f, s.y, s.z + 0.6f),
                                   glm::vec3(0.0f, s.y / 2.0f + 0.1f, 0.0f), true);
  auto& guard = safety.AddComponent<AISafetyCollider>();
  guard.parent = &driver;
  driver.SafetyCollider = &guard;
  safety.SetActive(false);
}

} // namespace

Template TrafficVehicleTemplates::Car(int kind, std::uint32_t variant, bool highway) {
  return Template{
      std::string(TrafficTuning::Car(kind).name),
      [kind, variant, highway](SceneObject& root) { BuildCar(root, kind, variant, highway); }};
}

std::vector<Template> TrafficVehicleTemplates::PoolCars(bool highway) {
  std::vector<Template> cars;
  for (std::uint32_t colour = 0; colour < 3; ++colour) {
    for (int kind = 0; kind < TrafficTuning::kCarKinds; ++kind) {
      cars.push_back(Car(kind, colour * 3 + static_cast<std::uint32_t>(kind), highway));
    }
  }
  return cars;
}

SceneObject& TrafficVehicleTemplates::Bike(SceneObject& parent, Transform& spawnPoint,
                                           std::uint32_t variant) {
  const TrafficTuning& t = TrafficTuning::Bike();
  SceneObject& root = parent.GetScene().CreateObject("Bike_" + std::to_string(variant), &parent);
  root.GetTransform().SetPosition(spawnPoint.Position());
  root.GetTransform().SetRotation(spawnPoint.Rotation());
  Chassis c = BuildChassis(root, TrafficVehicleKind::Bike, t, true, variant);
  const glm::vec3 s = c.look.bodySize;
  auto& bike = root.AddComponent<Bike_TrafficHandler>();
  bike.UsedSpawnPoint = &spawnPoint.Object();
  bike.PhysicsWheels = c.wheels;
  bike.MaxSteerAngle = static_cast<float>(t.MaxSteerAngle);
  bike.MaxSpeed = static_cast<float>(t.MaxSpeed);
  bike.SensorLength = t.SensorLength;
  // A light bike spins its wheels on a car's torque; this pulls it to its 30 km/h briskly.
  bike.MaxTorque = kBikeTorque;
  bike.FrontMiddleSensor = &Sensor(root, "FrontMiddleSensor", t, s, 0.0f, 0.0f);
  const float aim = t.SideAim(0.2f, bike.SensorLength);
  bike.FrontLeftSensor = &Sensor(root, "FrontLeftSensor", t, s, -0.2f, -aim);
  bike.FrontRightSensor = &Sensor(root, "FrontRightSensor", t, s, 0.2f, aim);
  bike.BackLights = {c.look.brakeLights};
  return root;
}

SceneObject& TrafficVehicleTemplates::Overtaker(SceneObject& parent, Transform& node,
                                                std::uint32_t variant) {
  const TrafficTuning& t = TrafficTuning::Sports();
  SceneObject& root =
      parent.GetScene().CreateObject("Overtaker_" + std::to_string(variant), &parent);
  root.GetTransform().SetPosition(node.Position());
  root.GetTransform().SetRotation(node.Rotation());
  Chassis c = BuildChassis(root, TrafficVehicleKind::Sports, t, false, variant);
  auto& driver = root.AddComponent<Vehicle_Traffic_OverTake>();
  driver.CurrentNode = &node;
  driver.PhysicsWheels = c.wheels;
  driver.MaxSteerAngle = static_cast<float>(t.MaxSteerAngle);
  driver.MaxSpeed = static_cast<float>(t.MaxSpeed);
  driver.MaxTorque = static_cast<float>(t.MaxTorque);
  driver.SensorLength = t.SensorLength;
  driver.FrontMiddleSensor = &Sensor(root, "FrontMiddleSensor", t, c.look.bodySize, 0.0f, 0.0f);
  return root;
}

} // namespace citybus
