/*
 * Makes the clips that slide and scale a panel, and registers an open and a close clip as states
 * of the panel's Animator. SlideOut starts at the zero offset and full scale where SlideIn ends,
 * so a close after a finished open begins without a jump.
 */
#include "menu/PanelAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

namespace citybus {
namespace {

constexpr float kSmaller = 0.92f;

glm::vec3 At(glm::vec2 offset) {
  return {offset.x, offset.y, 0.0f};
}

} // namespace

AnimationClip PanelAnimation::SlideIn(glm::vec2 from, std::string endEvent, float seconds) {
  AnimationClip clip(seconds);
  clip.Position("", {{0.0f, At(from)}, {seconds, At({0.0f, 0.0f})}}, Interpolation::EaseInOut);
  clip.Scale("", {{0.0f, glm::vec3(kSmaller)}, {seconds, glm::vec3(1.0f)}},
             Interpolation::EaseInOut);
  // An event is registered only when named; otherwise the clip ends silently.
  if (!endEvent.empty()) {
    clip.OnEnd(std::move(endEvent));
  }
  return clip;
}

AnimationClip PanelAnimation::SlideOut(glm::vec2 to, std::string endEvent, float seconds) {
  AnimationClip clip(seconds);
  clip.Position("", {{0.0f, At({0.0f, 0.0f})}, {seconds, At(to)}}, Interpolation::EaseInOut);
  clip.Scale("", {{0.0f, glm::vec3(1.0f)}, {seconds, glm::vec3(kSmaller)}},
             Interpolation::EaseInOut);
  if (!endEvent.empty()) {
    clip.OnEnd(std::move(endEvent));
  }
  return clip;
}

Animator& PanelAnimation::Add(SceneObject& panel, const std::string& openState,
                              const AnimationClip& open, const std::string& closeState,
                              const AnimationClip& close) {
  // An animator already on the panel is reused, so repeated calls gather their states on one
  // component, and the last call's open state becomes the default.
  auto* animator = panel.GetComponent<Animator>();
  if (animator == nullptr) {
    animator = &panel.AddComponent<Animator>();
  }
  animator->AddState(openState, open);
  animator->AddState(closeState, close);
  animator->defaultState = openState;
  return *animator;
}

} // namespace citybus
