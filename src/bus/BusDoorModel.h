#pragma once

#include "bus/BusLayout.h"
#include "bus/BusParts.h"

#include <string>

namespace citybus {

class Animator;
class AnimationClip;
class SceneObject;

// The doors on the bus's right side: each a dark doorway and two glazed leaves hinged at its
// outer edges that swing out to open. The "Doors" object holds them (and, on a drivable bus,
// the animator that plays them).
class BusDoorModel {
public:
  static constexpr float kOpenAngle = 84.0f; // degrees each leaf swings out
  static constexpr float kSwingSeconds = 1.1f;

  static SceneObject& Build(SceneObject& bus, const BusLayout& layout, const BusPaints& paints);
  // "opendoor{k}" and "closedoor{k}" with k = carIndex + 1, on an animator on `doors`.
  static Animator& AddAnimator(SceneObject& doors, const BusLayout& layout, int carIndex);
  static std::string OpenState(int carIndex);
  static std::string CloseState(int carIndex);
  // Path below "Doors" of leaf `leaf` (0 the front one, 1 the rear one) of door `door`.
  static std::string LeafPath(std::size_t door, int leaf);
  // The leaves' swing, from shut to open or back.
  static AnimationClip Swing(const BusLayout& layout, bool open);
};

} // namespace citybus
