/*
 * Runs a pedestrian as a small state machine on top of a PathMover. Update waits for the zone's
 * permission and a reaction time, StepOff hands the mover a three-point path, and the callback on
 * the last point, Arrive, swaps the kerbs for the next trip. During the walk Update no longer asks
 * the zone; it stops or resumes the mover as the way is blocked or clear. PlayState records the
 * pose even while the animator rests, so UpdateDetail can bring it back.
 */
#include "people/CrossingWalker.h"

#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "traffic/SemaphorePeopleMY.h"

#include <cmath>
#include <string_view>

namespace citybus {

void CrossingWalker::Start() {
  animator_ = Object().GetComponent<Animator>();
  mover_ = Object().GetComponent<PathMover>();
  if (mover_ == nullptr) {
    mover_ = &Object().AddComponent<PathMover>();
  }
  mover_->speed = walkSpeed;
  FaceTheRoad();
  PlayState(PersonModel::kIdle);
}

bool CrossingWalker::PeopleMayCross() const {
  if (crossing == nullptr || crossing->IsDead()) {
    return false;
  }
  const auto* zone = crossing->GetComponent<SemaphorePeopleMY>();
  return zone != nullptr && zone->PEOPLE_CAN();
}

void CrossingWalker::Update() {
  UpdateDetail();
  if (crossing_) {
    Hold(WayBlocked());
    return;
  }
  // Losing permission clears both the timer and the crossed flag, which is what allows another
  // trip.
  if (!PeopleMayCross()) {
    crossedThisGreen_ = false;
    greenFor_ = 0.0f;
    return;
  }
  if (crossedThisGreen_) {
    return;
  }
  greenFor_ += GameClock().DeltaTime();
  // Nobody steps off the kerb into something standing on the zebra.
  if (greenFor_ >= reaction && !WayBlocked()) {
    StepOff();
  }
}

// A ray at hip height along the way it walks, from just in front of its own box.
bool CrossingWalker::WayBlocked() const {
  PhysicsWorld* physics = Object().GetScene().GetEngine().Services().physics;
  if (physics == nullptr || mover_ == nullptr || lookAhead <= 0.0f) {
    return false;
  }
  const int target = mover_->TargetWaypoint();
  // When the target index fits no waypoint, as with an empty path, the far kerb serves as the
  // goal.
  Transform* next = target >= 0 && static_cast<std::size_t>(target) < mover_->waypoints.size()
                        ? mover_->waypoints[static_cast<std::size_t>(target)]
                        : kerbEdges[static_cast<std::size_t>(1 - side)];
  if (next == nullptr) {
    return false;
  }
  const glm::vec3 here = GetTransform().Position();
  glm::vec3 way = next->Position() - here;
  way.y = 0.0f;
  if (glm::length(way) < 1e-3f) {
    return false;
  }
  way = glm::normalize(way);
  // Half the depth of 0.4 plus 0.05 starts the ray 0.25 ahead; with a lookAhead of 0.9 it reaches
  // 1.15 from the walker's middle.
  const glm::vec3 from = here + way * (kBodyBox.z / 2.0f + 0.05f) + glm::vec3(0.0f, 0.9f, 0.0f);
  const auto hit = physics->Raycast(from, way, lookAhead, PhysicsWorld::kAllLayers, false);
  return hit.has_value() && hit->object != &Object();
}

void CrossingWalker::Hold(bool blocked) {
  // Acting only on a change keeps Idle or Walk from being started again on every update.
  if (blocked == held_ || mover_ == nullptr) {
    return;
  }
  held_ = blocked;
  if (blocked) {
    mover_->StopMoving();
    PlayState(PersonModel::kIdle);
  } else {
    PlayState(PersonModel::kWalk);
    mover_->ResumeMoving();
  }
}

void CrossingWalker::StepOff() {
  const int far = 1 - side;
  // With a point missing crossing_ stays false, so the walker keeps waiting and tries again at a
  // later update.
  if (mover_ == nullptr || kerbEdges[side] == nullptr || kerbEdges[far] == nullptr ||
      waitingSpots[far] == nullptr) {
    return;
  }
  mover_->waypoints = {kerbEdges[side], kerbEdges[far], waitingSpots[far]};
  mover_->waypointCallbacks = {nullptr, nullptr, [this] { Arrive(); }};
  mover_->speed = walkSpeed;
  mover_->loop = false;
  mover_->reverse = false;
  crossing_ = true;
  PlayState(PersonModel::kWalk);
  mover_->StartMoving();
}

void CrossingWalker::Arrive() {
  // The side must change before FaceTheRoad, which looks from this side to the opposite one;
  // otherwise the walker would turn its back on the road.
  side = 1 - side;
  held_ = false;
  crossing_ = false;
  crossedThisGreen_ = true;
  ++crossings_;
  FaceTheRoad();
  PlayState(PersonModel::kIdle);
}

void CrossingWalker::FaceTheRoad() {
  const int far = 1 - side;
  if (waitingSpots[side] == nullptr || waitingSpots[far] == nullptr) {
    return;
  }
  glm::vec3 across = waitingSpots[far]->Position() - waitingSpots[side]->Position();
  across.y = 0.0f;
  if (glm::length(across) > 1e-4f) {
    // atan2 takes x first so that +z is yaw 0 and +x is 90 degrees; spots that coincide leave the
    // rotation alone.
    const float yaw = glm::degrees(std::atan2(across.x, across.z));
    GetTransform().SetRotation(Transform::FromEuler({0.0f, yaw, 0.0f}));
  }
}

void CrossingWalker::PlayState(const char* state) {
  // The pointer itself is kept for later replays, so state must be a string that outlives the
  // walker, such as a constant.
  state_ = state;
  if (animator_ == nullptr) {
    return;
  }
  animator_->speed = std::string_view(state) == PersonModel::kWalk
                         ? PersonModel::WalkAnimatorSpeed(walkSpeed)
                         : 1.0f;
  if (animating_) {
    animator_->Play(state);
  }
}

// Far from the camera nobody sees a stride: the animator rests, and picks up the walker's
// state again when the camera comes near.
void CrossingWalker::UpdateDetail() {
  if (animator_ == nullptr || animateWithin <= 0.0f) {
    return;
  }
  const RenderWorld* render = Object().GetScene().GetEngine().Services().render;
  const Camera* camera = render != nullptr ? render->MainCamera() : nullptr;
  if (camera == nullptr) {
    return;
  }
  const float distance = glm::length(camera->GetTransform().Position() - GetTransform().Position());
  const bool near = distance <= animateWithin;
  if (near == animating_) {
    return;
  }
  animating_ = near;
  animator_->SetEnabled(near);
  if (near) {
    animator_->Play(state_);
  }
}

} // namespace citybus
