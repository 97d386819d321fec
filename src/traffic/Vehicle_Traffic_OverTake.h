#pragma once

#include "platform/core/Behaviour.h"

#include <array>

namespace citybus {

class PhysicsWheel;

// A fast vehicle of the highway: it follows the nodes and, with a vehicle in front of it,
// swerves left to pass; too close to it, or to an obstacle, it backs off for a second. It also
// rights itself after lying on its side for 3 s.
class Vehicle_Traffic_OverTake : public Behaviour {
public:
  static constexpr float kSwerveAngle = -8.0f; // degrees: to the left
  static constexpr float kReverseDistance = 3.0f;
  static constexpr float kObstacleDistance = 6.0f;
  static constexpr float kNodeReach = 5.0f;
  // Metres within which a node behind the vehicle counts as reached.
  static constexpr float kPassedReach = 12.0f;
  static constexpr float kRightingLift = 3.0f;

  Transform* CurrentNode = nullptr;
  std::array<PhysicsWheel*, 4> PhysicsWheels{}; // 0, 1 steer; 2, 3 drive; 2 gives the speed
  float MaxSteerAngle = 30.0f;
  float MaxTorque = 800.0f;
  float CurrentSpeed = 0.0f;
  float MaxSpeed = 90.0f;
  bool isBraking = false;
  bool isSlowingDown = false;
  bool Reversing = false;
  bool isOverTaking = false;
  float SteerInput = 0.0f;
  float SensorLength = 20.0f;
  Transform* FrontMiddleSensor = nullptr;

  void RpcRemoteVehicleMove(float torque, float steer);
  Routine SlowDownVehicle(float SlowDownTime);

  float CurrentTorque() const { return currentTorque_; }
  bool RoadEnded() const { return roadEnded_; }

  void FixedUpdate() override;

private:
  void Sense();
  void Drive();
  void Waypoints();
  void Righting(float deltaTime);

  float currentTorque_ = 0.0f;
  float resetTime = 0.0f;
  bool roadEnded_ = false;
};

} // namespace citybus
