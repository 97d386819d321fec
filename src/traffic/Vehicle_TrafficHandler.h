#pragma once

#include "platform/core/Behaviour.h"
#include "traffic/GiveWay.h"
#include "traffic/TrafficDriveRules.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace citybus {

class AISafetyCollider;
class AudioSource;
class PhysicsWheel;
class RigidBody;

// The driver of a pooled traffic car: it steers from node to node, pushes the rear wheels,
// brakes for what its three front rays see and for red signals, rights the car when it has lain
// on its side, and hands the car back to the pool when it is far from the bus or out of road.
class Vehicle_TrafficHandler : public Behaviour {
public:
  static constexpr float kLookAhead = 22.0f;        // metres of road read for bends
  static constexpr float kCornerBrakeMargin = 3.0f; // km/h over the bend's speed before braking
  static constexpr float kCornerBrake = 0.3f;       // of MaxBrakeTorque: slows without locking
  // Before the bend, with the wheels still nearly straight, a car too fast brakes this hard (of
  // MaxBrakeTorque); braking the rear wheels hard in the bend itself would swing the tail out.
  static constexpr float kCornerBrakeAhead = 1.0f;
  static constexpr float kStraightSteer = 8.0f; // degrees of steer still counted as straight
  static constexpr float kHalfLength = 2.5f;    // metres, for a car without its own box
  static constexpr int kGiveWayBrake = 5;       // × MaxBrakeTorque, stopping short of an entry
  static constexpr float kHalfWidth = 0.9f;     // metres, for a car without its own box
  // Metres beyond its own half width that a point may lie off the road ahead and still be in
  // the car's way.
  static constexpr float kWayMargin = 0.7f;
  // Degrees between the heading and the way SensorLength ahead beyond which the car also looks
  // along its way.
  static constexpr float kBendRay = 8.0f;
  static constexpr float kBendRayMax = 70.0f; // degrees off the heading it looks at the most
  static constexpr float kRayBackset = 1.0f;  // metres behind its sensor each ray starts
  static constexpr float kSightDecel = 4.0f;  // m/s², the braking the rays' reach allows for
  static constexpr float kSightMargin = 3.0f; // metres of reach over the stopping distance
  static constexpr float kSightNear = 4.0f;   // metres the rays reach at the least

  PhysicsWheel* WC_FL = nullptr;
  PhysicsWheel* WC_FR = nullptr;
  PhysicsWheel* WC_BL = nullptr;
  PhysicsWheel* WC_BR = nullptr;
  int MaxTorque = 800;       // N·m on each rear wheel on a free road
  int MaxBrakeTorque = 2150; // N·m, the base of every brake
  int MaxSteerAngle = 30;    // degrees with the target straight to the side
  int MaxSpeed = 40;         // km/h at which the torque is cut
  float CornerSpeed = TrafficDriveRules::kCornerSpeed; // km/h in a sharp bend
  bool KeepsToWideStreets = false; // turns into a one-lane street only where it must
  float SensorLength = 8.0f;       // metres
  float SteerInput = 0.0f;
  float CurrentSpeed = 0.0f;
  Transform* CurrentNode = nullptr;
  Transform* F_MidSensor = nullptr;
  Transform* F_LeftSensor = nullptr;
  Transform* F_RightSensor = nullptr;
  AudioSource* enginesound = nullptr;
  // The car's own box collider's object: off while it spawns in.
  SceneObject* BodyCollider = nullptr;
  SceneObject* brakeLights = nullptr;

  // Pool side.
  int IndexInPool = -1; // -1: not a pool car (it simply switches off when recycled)
  SceneObject* UsedSpawnPoint = nullptr;
  Transform* Player = nullptr;
  AISafetyCollider* SafetyCollider = nullptr;

  // Back to the pool: the car goes inactive and its index joins the free list, once.
  void DisableThisCar();
  // The spawn-in window after a re-activation closes.
  void NoOneInSafetyCollider();

  const TrafficDriveRules::Drive& DriveState() const { return drive_; }
  float AppliedDrag() const { return drive_.AppliedDrag; }
  bool StartHappened() const { return starthappened; }
  bool InSpawnWindow() const { return spawnWindow_; }
  // Waiting to enter an arc where lanes meet.
  bool GivingWay() const { return giveWayOrder_ != GiveWay::Order::Go; }
  // A vehicle standing short of a junction for its signal or its turn: one on its way through
  // the junction does not brake for it (its nose may point there mid-turn).
  static bool WaitingAside(const SceneObject& hit);
  bool ShortOfEntry() const { return giveWay_.ShortOfEntry(); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

private:
  void FirstActivation();
  void OpenSpawnWindow();
  Transform* FirstNode() const;
  void Sense();
  bool Drive();
  bool Waypoints();
  void Righting(float deltaTime);
  bool DistanceAndSound();
  void SetWheelsEnabled(bool enabled);
  float BendAhead() const;
  // `point` lies clear of every way the car may drive next.
  bool OffItsWay(const glm::vec3& point) const;
  // From `from` to the point `reach` metres along the way ahead, level: true in a bend, where
  // that point lies more than kBendRay degrees off the heading.
  bool AlongTheWay(const glm::vec3& from, float reach, glm::vec3& along) const;
  // How far the rays reach at `speedMs`: the stopping distance and a margin, within
  // SensorLength. Slow, a car closes up to the one ahead instead of standing a sensor's length
  // off, so queues are short and pull away together.
  float SightLength(float speedMs) const;

  TrafficDriveRules::Drive drive_;
  GiveWay giveWay_;
  GiveWay::Order giveWayOrder_ = GiveWay::Order::Go;
  RigidBody* rBody = nullptr;
  float resetTime = 0.0f;
  float distance = 0.0f;
  float halfWidth_ = kHalfWidth;
  bool starthappened = false;
  bool spawnWindow_ = false;
  std::uint64_t disabledFrame_ = 0;
};

} // namespace citybus
