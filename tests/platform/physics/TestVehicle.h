#pragma once

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

#include <array>
#include <string>

namespace citybus::physics_test {

// A 12 m, 10 t test bus on four wheels: a box body with its centre of mass low ("COM"), wheel
// mounts 8 m apart and 2.1 m across. Front wheels first: FL, FR, RL, RR.
struct TestVehicle {
  static constexpr float kMass = 10000.0f;
  static constexpr float kRadius = 0.5f;
  static constexpr float kTravel = 0.3f;
  static constexpr float kSpring = 350000.0f;
  static constexpr float kDamper = 30000.0f;
  static constexpr float kWheelMass = 100.0f;
  static constexpr float kAxle = 4.0f;   // each axle's distance from the middle
  static constexpr float kTrack = 1.05f; // each wheel's distance from the middle line

  // Height of the mounts (the body's origin) above flat ground once settled: the wheel centre
  // sits a radius up, and the spring holds a quarter of the weight beyond its neutral point.
  static float RestHeight(float gravity = 9.81f) {
    const float compression = 0.5f * kTravel + kMass * gravity / 4.0f / kSpring;
    return kRadius + kTravel - compression;
  }

  static TestVehicle Make(Scene& scene, const glm::vec3& position,
                          const std::string& name = "Bus") {
    TestVehicle v;
    v.root = &scene.CreateObject(name);
    v.root->GetTransform().localPosition = position;
    v.root->AddComponent<BoxCollider>(glm::vec3(2.5f, 2.4f, 12.0f), glm::vec3(0.0f, 1.2f, 0.0f));
    SceneObject& com = scene.CreateObject("COM", v.root);
    com.GetTransform().localPosition = glm::vec3(0.0f, 0.5f, 0.0f);
    v.body = &v.root->AddComponent<RigidBody>(kMass);
    v.body->centerOfMassMarker = &com.GetTransform();
    const std::array<glm::vec3, 4> mounts{glm::vec3(-kTrack, 0, kAxle), glm::vec3(kTrack, 0, kAxle),
                                          glm::vec3(-kTrack, 0, -kAxle),
                                          glm::vec3(kTrack, 0, -kAxle)};
    const std::array<const char*, 4> names{"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      SceneObject& mount = scene.CreateObject(names[i], v.root);
      mount.GetTransform().localPosition = mounts[i];
      PhysicsWheel& w = mount.AddComponent<PhysicsWheel>();
      w.radius = kRadius;
      w.suspensionDistance = kTravel;
      w.suspensionSpring = {kSpring, kDamper, 0.5f};
      w.mass = kWheelMass;
      v.wheels[i] = &w;
    }
    return v;
  }

  // Everything the motor has to spin up: the body and the wheels' spin inertia.
  static float EffectiveMass() { return kMass + 4.0f * (0.5f * kWheelMass); }

  void Motor(float front, float rear) {
    wheels[0]->motorTorque = wheels[1]->motorTorque = front;
    wheels[2]->motorTorque = wheels[3]->motorTorque = rear;
  }
  void Brake(float torque) {
    for (PhysicsWheel* w : wheels) {
      w->brakeTorque = torque;
    }
  }
  void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
  float Speed() const { return glm::length(body->Velocity()); }

  SceneObject* root = nullptr;
  RigidBody* body = nullptr;
  std::array<PhysicsWheel*, 4> wheels{};
};

} // namespace citybus::physics_test
