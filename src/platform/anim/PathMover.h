#pragma once

#include "platform/core/Behaviour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <set>
#include <vector>

namespace citybus {

class Transform;

// Walks its object along waypoints at a steady speed in game time, facing the way it goes
// (yaw only, so a walker stays upright). Reaching waypoint k, within arrivalDistance or by
// passing it during a step, runs waypointCallbacks[k]; however far a frame goes, every
// waypoint on the way is reached in order. It stops at the end of the path unless it loops.
//
// Behaviour already has a Start hook, so the walk is driven by StartMoving / StopMoving /
// ResumeMoving.
class PathMover : public Behaviour {
public:
  // World positions of these transforms, read as it walks, make the path. They belong to the
  // walker's scene or the persistent one. A null or destroyed waypoint is skipped (logged once
  // per walk) and its callback does not run.
  std::vector<Transform*> waypoints;
  std::vector<std::function<void()>> waypointCallbacks;
  float speed = 1.0f;            // metres per second; below zero counts as zero
  float arrivalDistance = 0.05f; // metres
  bool startOnEnable = false;    // StartMoving each time the object becomes active
  bool reverse = false;          // walk from the last waypoint back (read by StartMoving)
  bool loop = false;             // after the last waypoint, carry on to the first again

  // Walks from where the object stands to the first waypoint (the last when reverse), then on
  // along the path. An empty path does nothing.
  void StartMoving();
  // Halts where it is.
  void StopMoving();
  // Carries on towards the waypoint it was heading for when stopped.
  void ResumeMoving();
  bool IsMoving() const { return moving_; }

  std::size_t WaypointCount() const { return waypoints.size(); }
  // The waypoint being walked to; -1 when not moving.
  int TargetWaypoint() const;

  void OnEnable() override;
  void Update() override;

private:
  void Walk(float distance);
  Transform* NextTarget();
  // Returns false when the callback stopped, restarted, disabled or destroyed the walker.
  bool Arrive(std::uint64_t walkId);
  void Face(const glm::vec3& direction);
  std::size_t WaypointAt(std::size_t step) const;

  std::size_t step_ = 0; // how far along this lap's order of waypoints the walk has got
  bool moving_ = false;
  bool walkReverse_ = false;
  std::set<std::size_t> reportedMissing_;
  // Counts StartMoving, StopMoving and ResumeMoving calls, so a walk notices when a callback
  // has taken over.
  std::uint64_t walkId_ = 0;
};

} // namespace citybus
