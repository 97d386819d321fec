#pragma once

#include "platform/core/Behaviour.h"
#include "traffic/GiveWay.h"

#include <array>
#include <vector>

namespace citybus {

class PhysicsWheel;

// A bike of the scene: it rides from node to node, coasts while a vehicle is in front of it,
// brakes for a second when one is close, and waits 5 s at nodes marked Stop.
class Bike_TrafficHandler : public Behaviour {
public:
  static constexpr float kStopReach = 5.0f;       // metres to a node that count as reaching it
  static constexpr float kSlowedMaxSpeed = 30.0f; // km/h after a slow-down
  static constexpr float kHalfLength = 1.0f;      // metres from the middle to the back
  static constexpr float kPassReach = 10.0f;      // metres behind within which a node counts
  static constexpr float kWayReach = 15.0f;       // metres of the way ahead a hit is judged on
  static constexpr float kWayRoom = 1.3f;         // metres off that way a hit is clear of it

  Transform* CurrentNode = nullptr;
  SceneObject* UsedSpawnPoint = nullptr;
  // 0 and 1 steer, 2 and 3 drive; wheel 2 gives the speed; all four brake.
  std::array<PhysicsWheel*, 4> PhysicsWheels{};
  float MaxSteerAngle = 30.0f;
  float MaxTorque = 800.0f;
  float CurrentSpeed = 0.0f;
  float MaxSpeed = 30.0f;
  bool isBraking = false;
  bool isSlowingDown = false;
  std::vector<SceneObject*> BackLights;
  float SensorLength = 6.0f;
  Transform* FrontMiddleSensor = nullptr;
  Transform* FrontLeftSensor = nullptr;
  Transform* FrontRightSensor = nullptr;

  void RpcRemoteVehicleMove(float torque, float steer);
  void RpcRemoteStopVehicle(float brakeTorque, bool BackLight);
  Routine SlowDownVehicle(float SlowDownTime);
  Routine StopVehicle(float WaitTime, bool SetNextNode);

  float CurrentTorque() const { return currentTorque_; }
  float CurrentBrakeTorque() const { return currentBrakeTorque_; }
  // The bike met a node with nowhere to go: it has stopped and switches itself off.
  bool RoadEnded() const { return roadEnded_; }
  // Waiting to enter an arc where lanes meet.
  bool GivingWay() const { return giveWayOrder_ != GiveWay::Order::Go; }
  bool ShortOfEntry() const { return giveWay_.ShortOfEntry(); }

  void Start() override;
  void OnDisable() override;
  void FixedUpdate() override;

private:
  void Sense();
  void Drive();
  void Waypoints();
  void EndOfRoad();

  Transform* NextNode();
  // Holds the bike short of a junction entry while the way is not yet its own.
  void GiveWayBrake();

  GiveWay giveWay_;
  GiveWay::Order giveWayOrder_ = GiveWay::Order::Go;
  bool giveWayBraking_ = false;
  float currentTorque_ = 0.0f;
  float currentBrakeTorque_ = 0.0f;
  float BrakeDistance = 5.0f;
  bool roadEnded_ = false;
};

} // namespace citybus
