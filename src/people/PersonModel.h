#pragma once

#include <string>

namespace citybus {

class Scene;
class SceneObject;

// The game's people: a figure made in code with its walk, idle and seated states.
//
// The root's origin is at the feet, facing local +z, and it carries an Animator with the states
// "Walk" (looping; at animator speed 1 the feet keep pace with kWalkSpeed), "Idle" (looping
// breathing sway) and "Sitting (1)" (seated: the root stands at the front edge of the seat at
// floor level, facing out of the seat, the hips kSeatHeight above it). The limbs are child
// objects ("Hips", "Hips/LeftLeg/LeftShin", "Hips/RightArm", ...), one mesh each; nothing else
// (no collider, no behaviour) is on a figure.
class PersonModel {
public:
  static constexpr int kVariants = 30;      // distinct looks
  static constexpr float kWalkSpeed = 1.4f; // metres per second the walk cycle is made for
  // Seated: hip height above the root's origin, so that the hips and thighs rest on a seat
  // 0.5 m high instead of sinking into it.
  static constexpr float kSeatHeight = 0.57f;

  static constexpr const char* kWalk = "Walk";
  static constexpr const char* kIdle = "Idle";
  static constexpr const char* kSitting = "Sitting (1)";

  // A figure under parent (or at the scene root), look chosen by variant (wrapped into range).
  static SceneObject& Build(Scene& scene, SceneObject* parent, int variant,
                            const std::string& name);
  // The animator speed at which "Walk" keeps pace with a figure moved at groundSpeed.
  static float WalkAnimatorSpeed(float groundSpeed) { return groundSpeed / kWalkSpeed; }
};

} // namespace citybus
