/*
 * Moves an object along a list of waypoints, spending each frame's distance across as many of them
 * as it covers. Update turns speed into a distance, and Walk repeatedly asks NextTarget for a
 * usable waypoint, moves towards it and calls Arrive on reaching it. step_ counts progress in
 * walking order, and WaypointAt turns it into a list index. Callbacks run in the middle of Walk,
 * so walkId_ tells it when one has taken control.
 */
#include "platform/anim/PathMover.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

// A looping path far shorter than a frame's walk goes round at most this many times in it; the
// rest of the distance is dropped rather than stalling the frame.
constexpr std::size_t kMaxLapsPerFrame = 16;
// Below this a step has no direction worth turning to.
constexpr float kMinTurnDistance = 1e-5f;

} // namespace

void PathMover::StartMoving() {
  ++walkId_;
  step_ = 0;
  // Direction is fixed here, so changing reverse during a walk has no effect until the next
  // StartMoving.
  walkReverse_ = reverse;
  reportedMissing_.clear();
  moving_ = !waypoints.empty();
}

void PathMover::StopMoving() {
  ++walkId_;
  moving_ = false;
}

void PathMover::ResumeMoving() {
  ++walkId_;
  // After a finished walk step_ equals the waypoint count, so resuming does nothing unless loop is
  // now set, in which case NextTarget wraps to the start.
  moving_ = step_ < waypoints.size() || (loop && !waypoints.empty());
}

int PathMover::TargetWaypoint() const {
  if (!moving_ || waypoints.empty()) {
    return -1;
  }
  // On a looping path step_ can equal the count between reaching the last waypoint and the next
  // wrap, as a callback there would see; the modulo then names the lap's first waypoint.
  return static_cast<int>(WaypointAt(step_ % waypoints.size()));
}

void PathMover::OnEnable() {
  if (startOnEnable) {
    StartMoving();
  }
}

void PathMover::Update() {
  if (!moving_) {
    return;
  }
  const float pace = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
  const float distance = pace * GameClock().DeltaTime();
  if (distance > 0.0f) {
    Walk(distance);
  }
}

void PathMover::Walk(float distance) {
  const std::uint64_t walkId = walkId_;
  const std::size_t maxArrivals = kMaxLapsPerFrame * std::max<std::size_t>(waypoints.size(), 1);
  Transform& self = GetTransform();
  for (std::size_t arrivals = 0; moving_ && arrivals < maxArrivals; ++arrivals) {
    Transform* target = NextTarget();
    if (target == nullptr) {
      moving_ = false;
      return;
    }
    const glm::vec3 here = self.Position();
    const glm::vec3 offset = target->Position() - here;
    const float gap = glm::length(offset);
    // Passing this test means gap is above distance, which is not negative, so the division below
    // cannot be by zero.
    if (gap > arrivalDistance && gap > distance) {
      self.SetPosition(here + offset * (distance / gap));
      Face(offset);
      return;
    }
    self.SetPosition(target->Position());
    // Uses the offset measured before the move; measured now it would be zero and give no heading.
    Face(offset);
    // With 0.5 to walk and a waypoint 0.2 away, 0.3 carries on to the next one. Arriving through
    // arrivalDistance can cover more than was left, hence the floor at zero.
    distance = std::max(distance - gap, 0.0f);
    if (!Arrive(walkId)) {
      return;
    }
  }
}

Transform* PathMover::NextTarget() {
  const std::size_t count = waypoints.size();
  // Limiting the tries to one lap ends the search when every waypoint of a looping path is gone.
  for (std::size_t tries = 0; tries < count; ++tries) {
    if (step_ >= count) {
      if (!loop) {
        return nullptr;
      }
      step_ = 0;
    }
    const std::size_t index = WaypointAt(step_);
    Transform* waypoint = waypoints[index];
    if (waypoint != nullptr && !waypoint->Object().IsDead()) {
      return waypoint;
    }
    if (reportedMissing_.insert(index).second) {
      Log::For("anim")->warn("{}: waypoint {} of its path is missing or destroyed; skipped",
                             Object().Path(), index);
    }
    ++step_;
  }
  return nullptr;
}

bool PathMover::Arrive(std::uint64_t walkId) {
  const std::size_t index = WaypointAt(step_);
  // Advanced before the callback, so stopping and resuming inside it heads for the next waypoint,
  // and a StartMoving there keeps its reset step_.
  ++step_;
  if (step_ >= waypoints.size() && !loop) {
    moving_ = false; // a callback at the last waypoint already sees the walk over
  }
  if (index < waypointCallbacks.size() && waypointCallbacks[index]) {
    // A copy: the callback may hand the walker a new set of callbacks.
    const std::function<void()> callback = waypointCallbacks[index];
    callback();
  }
  return walkId == walkId_ && IsActiveAndEnabled();
}

void PathMover::Face(const glm::vec3& direction) {
  if (std::hypot(direction.x, direction.z) < kMinTurnDistance) {
    return;
  }
  // Yaw is 0 towards +z and 90 towards +x. A purely vertical move returns above and keeps the old
  // heading.
  const float yaw = glm::degrees(std::atan2(direction.x, direction.z));
  GetTransform().SetRotation(Transform::FromEuler({0.0f, yaw, 0.0f}));
}

std::size_t PathMover::WaypointAt(std::size_t step) const {
  // step must be below the waypoint count, or the unsigned subtraction wraps. In reverse over 4
  // waypoints, step 0 is index 3.
  return walkReverse_ ? waypoints.size() - 1 - step : step;
}

} // namespace citybus
