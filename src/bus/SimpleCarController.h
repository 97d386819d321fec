#pragma once

#include "bus/Buses.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/SuspensionSpring.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

class Animator;
class Collider;
class PhysicsWheel;
class RigidBody;
class SceneObject;
class Transform;
struct Collision;

// The player's bus: drives the rear wheels through its gears, brakes, steers the front wheels
// under the chosen control scheme, shapes the front suspension and sets the engine pitch. All
// of it happens in the physics step.
class SimpleCarController : public Behaviour {
public:
  static inline SimpleCarController* Instance = nullptr;

  static constexpr float kCoastingDrag = 0.1f;
  static constexpr float kGearChangeSeconds = 0.5f;

  float m_horizontalInput = 0.0f; // -1 full left .. 1 full right (times the sensitivity)
  float m_verticalInput = 0.0f;   // 1 forward, -1 reverse, 0 none
  float m_steeringAngle = 0.0f;   // degrees
  Transform* COM = nullptr;
  PhysicsWheel* WheelColl_FR = nullptr;
  PhysicsWheel* WheelColl_FL = nullptr;
  PhysicsWheel* WheelColl_BR = nullptr;
  PhysicsWheel* WheelColl_BL = nullptr;
  Transform* Wheel_FR = nullptr;
  Transform* Wheel_FL = nullptr;
  Transform* Wheel_BR = nullptr;
  Transform* Wheel_BL = nullptr;
  float MaxSteerAngle = 35.0f;
  float MotorForce = 0.0f;
  float BrakeForce = 0.0f;
  float TurnForce = 0.0f;
  float BackToNormalTurnForce = 0.0f;
  float Drag = 0.5f;
  float AppliedDrag = 0.0f;
  Transform* Steering = nullptr;
  int gearNumber = 0;
  citybus::Buses CurrentBusControleSetting;
  RigidBody* r_body = nullptr;
  float MaxMotorForce = 0.0f;
  float MaxTurnForce = 0.0f;
  float CurrentSpeed = 0.0f; // km/h
  int MaxSpeed = 0;          // km/h
  float WC_targetDistance = 0.5f;
  SuspensionSpring WC_suspensionSpring;
  float WC_actualdamper = 0.0f;
  float WC_damper = 0.0f;
  int CarIndex = 0;
  bool isBrakeSoundOn = false;
  float WC_targetDistance2 = 0.5f;
  float pitch = 1.0f;
  float steeringRot = 0.0f;
  float steeringSensitivity = 1.0f;
  float AudioMultipiler = 2.0f;
  int audioLerp = 6;
  bool isGearChangedCompleted = true;
  float temp = 0.0f;
  float tempAudioMul = 0.0f;
  // The parts the world events switch; the bus template fills them.
  SceneObject* ReverseLights = nullptr;
  SceneObject* BrakeLights = nullptr;
  SceneObject* LeftLights = nullptr;
  SceneObject* RightLights = nullptr;
  SceneObject* HeadLights = nullptr;
  SceneObject* OvertakeCollider = nullptr;
  std::vector<Transform*> PickCams;
  SceneObject* HoodCam = nullptr;
  Animator* DoorAnimator = nullptr;
  // World events: stations, finishes, collisions, spawn triggers (SimpleCarControllerWorldEvents).
  std::vector<Transform*> WaypointsForPassengers;
  bool isBusSit = false;
  int pickCamindex = 0;
  int RemainingCoins = 0;
  int spawncount = 0;
  Collider* currentobjectCollider = nullptr;

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void GetInput();
  void Steer_By_PaddleControl();
  void Steer_By_SteeringWheel();
  void Steer_By_Tilt();
  // The sounds held on while driving; the station and pause handling restore them here.
  void ResumeAllSounds();

  // How precisely a bus stopped at a station: offsets along world x and z, bounds inclusive.
  enum class StopGrade { Perfect, Good, Average, None };
  static constexpr float kStationSpeed = 10.0f;   // km/h: slower than this serves a station
  static constexpr float kCollisionSpeed = 10.0f; // km/h: slower contacts never count
  static constexpr float kCollisionGrace = 2.0f;  // s after a counted collision
  static constexpr float kSitStep = 0.05f;
  static constexpr float kSitPeriod = 0.1f;
  static constexpr float kSpawnPeriod = 8.0f;
  static StopGrade GradeStop(const glm::vec3& station, const glm::vec3& bus);
  static const char* GradeName(StopGrade grade);

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void BusSit();
  void FinishLevel();
  void Parking_FinishLevel();
  void testSpawning();
  void TogglePickCam(bool flag);
  void OpenDoors();
  void CloseDoors();
  void PauseAllSounds();
  void ToggleLeftIndicator(bool flag);
  void ToggleRightIndicator(bool flag);
  void ToggleDoubleIndicator(bool flag);
  void ToggleHeadLights(bool flag);
  // Finds the named parts the template left unset (lights, cameras, doors and their door
  // states), so the world events work on any bus model built with the usual names.
  void FindWorldParts();

private:
  void BusSitInvoke();
  void Allow_CanCollide();
  void StationStop(SceneObject& station);
  // One more perfect, good or average stop for the trip's parking reward.
  void CountGrade(StopGrade grade);
  void CountCollision();
  void FinishPickAndDrop(int weather);
  void PayTrip();
  void EndLevelDisplay();
  void FindPickCams();
  void AddDoorStates();

  void CalculateSpeed();
  void SelectGear();
  void UpdateEnginePitch();
  void Brake();
  void Accelerate();
  void Coast();
  void StopBrakeSound();
  void Steer();
  void UpdateWheelPoses();
  static void UpdateWheelPose(const PhysicsWheel* wheel, Transform* model);
  void GearChangeDelay();
  void SetBusControleSetting();
  void SetRearBrakes(float torque);
  void SetSteeringYaw(float degrees);
  bool KeyHeld(int scancode) const;
};

} // namespace citybus
