#pragma once

#include "platform/anim/AnimationClip.h"

#include <glm/glm.hpp>
#include <string>

namespace citybus {

class Animator;
class SceneObject;

// The menu's panel moves: a panel slides in from one side (growing from a little smaller) and
// slides out towards another, in a quarter of a second or so. Offsets are reference pixels of
// the canvas, x right and y up. The end event names the callback that runs when a move ends.
class PanelAnimation {
public:
  static constexpr float kSeconds = 0.3f;

  static AnimationClip SlideIn(glm::vec2 from, std::string endEvent = {}, float seconds = kSeconds);
  static AnimationClip SlideOut(glm::vec2 to, std::string endEvent = {}, float seconds = kSeconds);

  // An animator on the panel with the two moves under these state names; the open move plays
  // whenever the panel is shown.
  static Animator& Add(SceneObject& panel, const std::string& openState, const AnimationClip& open,
                       const std::string& closeState, const AnimationClip& close);
};

} // namespace citybus
