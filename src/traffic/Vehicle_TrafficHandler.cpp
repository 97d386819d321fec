#include "traffic/Vehicle_TrafficHandler.h"

#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformServices.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "traffic/AISafetyCollider.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficLayers.h"
#include "traffic/TrafficPool.h"
#include "traffic/TrafficPoolRules.h"
#include "traffic/TrafficSight.h"
#include "traffic/TrafficSignal.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Traffic_SpawnPoint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace citybus {
namespace {

// `hit` is `self` or one of the objects under it.
bool PartOf(const SceneObject& hit, const SceneObject& self) {
  for (const SceneObject* at = &hit; at != nullptr; at = at->Parent()) {
    if (at == &self) {
      return true;
    }
  }
  return false;
}

} // namespace

void Vehicle_TrafficHandler::Start() {
  if (!starthappened) {
    FirstActivation();
  }
}

void Vehicle_TrafficHandler::OnEnable() {
  if (starthappened) {
    OpenSpawnWindow();
  }
}

void Vehicle_TrafficHandler::OnDisable() {
  CancelInvoke("NoOneInSafetyCollider");
  giveWay_.Leave();
  giveWayOrder_ = GiveWay::Order::Go;
}

Transform* Vehicle_TrafficHandler::FirstNode() const {
  if (UsedSpawnPoint == nullptr) {
    return nullptr;
  }
  const auto* spawn = UsedSpawnPoint->GetComponent<Traffic_SpawnPoint>();
  return spawn != nullptr ? spawn->FirstNode : nullptr;
}

void Vehicle_TrafficHandler::FirstActivation() {
  if (GamePlay::instance != nullptr && GamePlay::instance->_currentCar != nullptr) {
    Player = &GamePlay::instance->_currentCar->GetTransform();
  }
  rBody = Object().GetComponent<RigidBody>();
  starthappened = true;
  CurrentNode = FirstNode();
  if (enginesound != nullptr) {
    enginesound->volume = 1.0f;
    enginesound->pitch = 1.6f;
  }
  TrafficDriveRules::FreeRoad(drive_, MaxTorque);
  const BoxCollider* body =
      BodyCollider != nullptr ? BodyCollider->GetComponent<BoxCollider>() : nullptr;
  giveWay_.Join(Object(), body != nullptr ? body->size.z / 2.0f : kHalfLength, 0.0f,
                &GetEngine().GetRandom());
  halfWidth_ = body != nullptr ? body->size.x / 2.0f : kHalfWidth;
  giveWay_.KeepToWideStreets(KeepsToWideStreets);
}

void Vehicle_TrafficHandler::OpenSpawnWindow() {
  CurrentNode = FirstNode();
  if (rBody != nullptr) {
    rBody->isKinematic = true;
  }
  SetWheelsEnabled(false);
  if (SafetyCollider != nullptr) {
    SafetyCollider->Object().SetActive(true);
  }
  if (BodyCollider != nullptr) {
    BodyCollider->SetActive(false);
  }
  spawnWindow_ = true;
  Invoke("NoOneInSafetyCollider", 0.3f, [this] { NoOneInSafetyCollider(); });
}

void Vehicle_TrafficHandler::NoOneInSafetyCollider() {
  if (rBody != nullptr) {
    rBody->isKinematic = false;
  }
  SetWheelsEnabled(true);
  if (SafetyCollider != nullptr) {
    SafetyCollider->Object().SetActive(false);
  }
  if (BodyCollider != nullptr) {
    BodyCollider->SetActive(true);
  }
  spawnWindow_ = false;
  TrafficDriveRules::FreeRoad(drive_, MaxTorque);
}

void Vehicle_TrafficHandler::SetWheelsEnabled(bool enabled) {
  for (PhysicsWheel* wheel : {WC_FL, WC_FR, WC_BL, WC_BR}) {
    if (wheel != nullptr) {
      wheel->enabled = enabled;
    }
  }
}

void Vehicle_TrafficHandler::DisableThisCar() {
  const std::uint64_t frame = GetEngine().GetClock().FrameCount();
  if (!Object().ActiveSelf() || disabledFrame_ == frame) {
    return;
  }
  disabledFrame_ = frame;
  Object().SetActive(false);
  if (IndexInPool >= 0 && TrafficPool::Instance != nullptr) {
    TrafficPool::Instance->AvailableCars.push_back(IndexInPool);
  }
}

void Vehicle_TrafficHandler::FixedUpdate() {
  if (!starthappened) {
    return;
  }
  Sense();
  const float bodySpeed = rBody != nullptr ? glm::length(rBody->Velocity()) * 3.6f : CurrentSpeed;
  const RigidBody* bus = Player != nullptr ? Player->Object().GetComponent<RigidBody>() : nullptr;
  giveWayOrder_ =
      giveWay_.Step(GetTransform(), CurrentNode, bodySpeed, drive_.TorqueBySignal_val == 0,
                    drive_.CurrentBrakeTorque > 0, GameClock().Time(), GameClock().FixedDeltaTime(),
                    Player, bus != nullptr ? bus->Velocity() : glm::vec3(0.0f));
  if (!Drive() || !Waypoints()) {
    return;
  }
  Righting(GameClock().FixedDeltaTime());
  DistanceAndSound();
}

void Vehicle_TrafficHandler::Sense() {
  PhysicsWorld* physics = GetEngine().Services().physics;
  if (physics == nullptr) {
    return;
  }
  const glm::vec3 forward = GetTransform().Forward();
  const Transform* sensors[3] = {F_MidSensor, F_LeftSensor, F_RightSensor};
  // After the three rays, in a bend, a fourth from the middle one along the way itself: the
  // straight rays sweep past a car standing round the corner until the car is out of the bend.
  const float sight = SightLength(rBody != nullptr ? glm::length(rBody->Velocity()) : 0.0f);
  glm::vec3 along{0.0f};
  const bool bend =
      F_MidSensor != nullptr && AlongTheWay(F_MidSensor->Position(), SensorLength, along);
  bool redFarAhead = false;
  // What a solid hit says: a vehicle beyond the sight for this speed is left for later.
  const auto solidSighting = [&](const RaycastHit& hit) {
    TrafficDriveRules::Sighting sighting;
    sighting.tag = hit.object->Tag();
    if (TrafficDriveRules::IsObstacle(sighting.tag) && hit.distance - kRayBackset > sight) {
      return TrafficDriveRules::Sighting{};
    }
    // On its way through a junction the car looks only at what stands in that way: mid-turn
    // its rays sweep the lanes beside it, where a car held behind the waiting ones, or the
    // bus in the next lane, would otherwise stop it, and everyone waiting for it, for good.
    if (giveWay_.Inside() &&
        ((sighting.tag == "TrafficVehicle" && WaitingAside(*hit.object)) ||
         (TrafficDriveRules::IsObstacle(sighting.tag) && OffItsWay(hit.point)))) {
      return sighting;
    }
    sighting.hit = true;
    return sighting;
  };
  const TrafficDriveRules::Sighting seen = TrafficDriveRules::SenseAhead(
      [&](int i) {
        const Transform* sensor = sensors[i < 3 ? i : 0];
        if (sensor == nullptr) {
          return TrafficDriveRules::Sighting{};
        }
        // Each ray starts kRayBackset behind its sensor, inside the car's own body, which a ray
        // starting in it does not meet: a sensor that has crept into a signal's trigger (its body
        // still short of it) would otherwise never see the light change.
        const glm::vec3 from = sensor->Position() - forward * kRayBackset;
        const glm::vec3 to =
            sensor->Position() + (i < 3 ? sensor->Forward() * SensorLength : along);
        const glm::vec3 direction = glm::normalize(to - from);
        const float length = glm::length(to - from);
        const auto hit = physics->Raycast(from, direction, length, TrafficLayers::kRayMask, true);
        if (!hit || hit->object == nullptr || PartOf(*hit->object, Object())) {
          return TrafficDriveRules::Sighting{};
        }
        if (hit->object->Tag() != "SignalEnemy") {
          return solidSighting(*hit);
        }
        TrafficDriveRules::Sighting sighting;
        sighting.tag = hit->object->Tag();
        // A signal facing other traffic says nothing to this car: a glimpse of a red for the
        // cross street would otherwise hold it until it met a green of its own.
        if (TrafficDriveRules::SignalHolds(forward, hit->object->GetTransform().Up())) {
          const auto* signal = hit->object->GetComponent<TrafficSignal>();
          sighting.isRed = signal != nullptr && signal->IsRed;
          sighting.hit = true;
          // A red farther off than the car needs to stop is left for later, like a vehicle:
          // stopped for it from the sensor's whole reach, a car would stand a queue's length
          // short of the line. A green is seen as far as the sensor reaches, so a car stopped
          // short of its line sees it change.
          if (sighting.isRed && hit->distance - kRayBackset > sight) {
            redFarAhead = true;
            sighting = TrafficDriveRules::Sighting{};
          } else if (sighting.isRed) {
            return sighting;
          }
        }
        // A trigger that does not hold the car hides a vehicle standing in it from a ray that
        // stops at its face: the car would drive on into the one pulling away from the line.
        const auto solid =
            physics->Raycast(from, direction, length, TrafficLayers::kRayMask, false);
        if (solid && solid->object != nullptr && !PartOf(*solid->object, Object())) {
          const TrafficDriveRules::Sighting behind = solidSighting(*solid);
          if (behind.hit && TrafficDriveRules::IsObstacle(behind.tag)) {
            return behind;
          }
        }
        return sighting;
      },
      bend ? 4 : 3);
  if (!seen.hit && redFarAhead) {
    // Nothing nearer: the car drives up to the line, which holds it again once within reach.
    TrafficDriveRules::InSignal(drive_, false, MaxBrakeTorque);
  }
  TrafficDriveRules::Judge(drive_, seen, MaxTorque, MaxBrakeTorque);
}

bool Vehicle_TrafficHandler::WaitingAside(const SceneObject& hit) {
  for (const SceneObject* at = &hit; at != nullptr; at = at->Parent()) {
    if (const auto* car = at->GetComponent<Vehicle_TrafficHandler>()) {
      return car->ShortOfEntry() || car->DriveState().TorqueBySignal_val == 0;
    }
    if (const auto* bike = at->GetComponent<Bike_TrafficHandler>()) {
      return bike->ShortOfEntry();
    }
  }
  return false;
}

bool Vehicle_TrafficHandler::Drive() {
  if (WC_BL != nullptr) {
    CurrentSpeed = TrafficDriveRules::WheelSpeed(WC_BL->radius, WC_BL->Rpm());
  }
  // Bends ahead lower the speed the torque is cut at, and a car too fast for one brakes.
  const int limit = TrafficDriveRules::CornerSpeed(BendAhead(), MaxSpeed, CornerSpeed);
  drive_.TorqueBySpeed_val = TrafficDriveRules::TorqueBySpeed(CurrentSpeed, limit);
  // Giving way cuts the torque and, short of the entry, brakes, as a red light does.
  const bool yielding =
      giveWayOrder_ == GiveWay::Order::Coast || giveWayOrder_ == GiveWay::Order::Brake;
  const auto torque = yielding ? 0.0f : static_cast<float>(TrafficDriveRules::MotorTorque(drive_));
  auto brake = static_cast<float>(TrafficDriveRules::BrakeTorque(drive_));
  if (giveWayOrder_ == GiveWay::Order::Brake) {
    brake += static_cast<float>(kGiveWayBrake * MaxBrakeTorque);
  }
  // The bend is judged on the body's own speed: a braked or spinning wheel misreads it.
  const float bodySpeed = rBody != nullptr ? glm::length(rBody->Velocity()) * 3.6f : CurrentSpeed;
  if (bodySpeed > static_cast<float>(limit) + kCornerBrakeMargin) {
    const bool straight = std::abs(SteerInput) < kStraightSteer;
    brake += static_cast<float>(MaxBrakeTorque) * (straight ? kCornerBrakeAhead : kCornerBrake);
  }
  for (PhysicsWheel* wheel : {WC_BL, WC_BR}) {
    if (wheel != nullptr) {
      wheel->motorTorque = torque;
      wheel->brakeTorque = brake;
    }
  }
  if (brakeLights != nullptr) {
    brakeLights->SetActive(brake > 0.0f);
  }
  if (rBody != nullptr) {
    rBody->drag = drive_.AppliedDrag;
  }
  if (CurrentNode == nullptr || CurrentNode->Object().IsDead()) {
    DisableThisCar();
    return false;
  }
  const glm::vec3 relativeVector = GetTransform().InverseTransformPoint(CurrentNode->Position());
  SteerInput = TrafficDriveRules::SteerToward(relativeVector, static_cast<float>(MaxSteerAngle));
  for (PhysicsWheel* wheel : {WC_FL, WC_FR}) {
    if (wheel != nullptr) {
      wheel->steerAngle = SteerInput;
    }
  }
  return true;
}

float Vehicle_TrafficHandler::BendAhead() const {
  // The sharpest turn from the car's heading along any way through the next nodes (only the
  // drawn one through the junction ahead).
  glm::vec3 heading = GetTransform().Forward();
  heading.y = 0.0f;
  if (glm::length(heading) < 1e-3f) {
    return 0.0f;
  }
  heading = glm::normalize(heading);
  float worst = 0.0f;
  TrafficSight::ForEachLegAhead(
      GetTransform().Position(), CurrentNode, kLookAhead,
      [&](const glm::vec3& from, const glm::vec3& to) {
        glm::vec3 leg = to - from;
        leg.y = 0.0f;
        const float length = glm::length(leg);
        if (length > 0.5f) {
          const float cosine = glm::clamp(glm::dot(leg / length, heading), -1.0f, 1.0f);
          worst = std::max(worst, glm::degrees(std::acos(cosine)));
        }
      },
      giveWay_.DrawnEntry(), giveWay_.DrawnNext());
  return worst;
}

float Vehicle_TrafficHandler::SightLength(float speedMs) const {
  const float stopping = speedMs * speedMs / (2.0f * kSightDecel);
  return std::clamp(kSightMargin + stopping, std::min(kSightNear, SensorLength), SensorLength);
}

bool Vehicle_TrafficHandler::AlongTheWay(const glm::vec3& from, float reach,
                                         glm::vec3& along) const {
  // The point `reach` metres along the way from the car, on the drawn way through the junction
  // ahead and the first way elsewhere.
  if (CurrentNode == nullptr) {
    return false;
  }
  glm::vec3 at = GetTransform().Position();
  float left = reach;
  const Transform* node = CurrentNode;
  for (int hop = 0; node != nullptr && hop < 8; ++hop) {
    glm::vec3 leg = node->Position() - at;
    leg.y = 0.0f;
    const float length = glm::length(leg);
    if (length >= left) {
      at += leg * (left / length);
      left = 0.0f;
      break;
    }
    at += leg;
    left -= length;
    const auto* next = node->Object().GetComponent<Traffic_Node>();
    if (node == giveWay_.DrawnEntry() && giveWay_.DrawnNext() != nullptr) {
      node = giveWay_.DrawnNext();
    } else {
      node = next != nullptr && !next->NextNodes.empty() ? next->NextNodes.front() : nullptr;
    }
  }
  along = at - from;
  along.y = 0.0f;
  glm::vec3 heading = GetTransform().Forward();
  heading.y = 0.0f;
  const float length = glm::length(along);
  if (length < 1.0f || glm::length(heading) < 1e-3f) {
    return false;
  }
  // Ahead of the car only: a way that bends back behind the bumper would lead the ray through
  // the car's own body.
  const float cosine = glm::dot(along / length, glm::normalize(heading));
  return cosine < std::cos(glm::radians(kBendRay)) && cosine > std::cos(glm::radians(kBendRayMax));
}

bool Vehicle_TrafficHandler::OffItsWay(const glm::vec3& point) const {
  return TrafficSight::OffTheWay(point, GetTransform().Position(), CurrentNode, kLookAhead,
                                 halfWidth_ + kWayMargin);
}

bool Vehicle_TrafficHandler::Waypoints() {
  // A node gone by out of reach counts as reached: the car would otherwise turn round for it.
  const glm::vec3 relative = GetTransform().InverseTransformPoint(CurrentNode->Position());
  if (glm::distance(GetTransform().Position(), CurrentNode->Position()) >=
          TrafficDriveRules::kNodeReach &&
      !TrafficDriveRules::Passed(relative)) {
    return true;
  }
  const auto* node = CurrentNode->Object().GetComponent<Traffic_Node>();
  if (node == nullptr || node->NextNodes.empty()) {
    DisableThisCar();
    return false;
  }
  Transform* reached = CurrentNode;
  if (Transform* drawn = giveWay_.TakeDrawn(*reached); drawn != nullptr) {
    CurrentNode = drawn; // the way asked for through the junction ahead
  } else {
    const int pick = GetEngine().GetRandom().Range(0, static_cast<int>(node->NextNodes.size()));
    CurrentNode = node->NextNodes[static_cast<std::size_t>(pick)];
  }
  if (CurrentNode != nullptr) {
    giveWay_.Entered(*reached, *CurrentNode);
  }
  return true;
}

void Vehicle_TrafficHandler::Righting(float deltaTime) {
  Transform& t = GetTransform();
  const float roll = TrafficDriveRules::RollAngle(t.Rotation());
  if (TrafficDriveRules::Righting(resetTime, roll, deltaTime)) {
    t.SetRotation(TrafficDriveRules::Upright(t.Rotation()));
    t.SetPosition(t.Position() - glm::vec3(0.0f, TrafficDriveRules::kRightingDrop, 0.0f));
  }
}

bool Vehicle_TrafficHandler::DistanceAndSound() {
  if (Player != nullptr) {
    distance = glm::distance(GetTransform().Position(), Player->Position());
    const float start = TrafficPool::Instance != nullptr
                            ? static_cast<float>(TrafficPool::Instance->MaximumDistanceAtStart)
                            : 100.0f;
    if (TrafficPoolRules::Recycles(distance, start)) {
      DisableThisCar();
      return false;
    }
  }
  if (enginesound != nullptr) {
    const bool inside = GamePlay::instance != nullptr && GamePlay::instance->camIndex == 2;
    enginesound->volume = inside ? 0.15f : 0.3f;
  }
  return true;
}

void Vehicle_TrafficHandler::OnTriggerStay(Collider& other) {
  SceneObject& trigger = other.Object();
  if (!starthappened || trigger.Tag() != "SignalEnemy") {
    return;
  }
  if (!TrafficDriveRules::SignalHolds(GetTransform().Forward(), trigger.GetTransform().Up())) {
    return;
  }
  const auto* signal = trigger.GetComponent<TrafficSignal>();
  TrafficDriveRules::InSignal(drive_, signal != nullptr && signal->IsRed, MaxBrakeTorque);
}

void Vehicle_TrafficHandler::OnTriggerExit(Collider& other) {
  // Out of its signal's trigger at the junction's end (it could not stop in time, or was
  // pushed), the car is past the line: a red it was held by no longer holds it. Nothing else
  // would let it go, and it would stand in the junction for good.
  SceneObject& trigger = other.Object();
  if (!starthappened || trigger.Tag() != "SignalEnemy" ||
      !TrafficDriveRules::SignalHolds(GetTransform().Forward(), trigger.GetTransform().Up())) {
    return;
  }
  const glm::vec3 toCar = GetTransform().Position() - trigger.GetTransform().Position();
  if (glm::dot(toCar, trigger.GetTransform().Up()) < 0.0f) {
    TrafficDriveRules::InSignal(drive_, false, MaxBrakeTorque);
  }
}

} // namespace citybus
