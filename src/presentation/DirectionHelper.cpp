/*
 * Does two independent things: a loop of fades over three child sprites, and a turn of the marker
 * towards the target in each frame. Start begins the loop, and the end of a fade calls the next
 * step, with Fade_2 leading back to Fade_0; calling a step from elsewhere would start a second
 * chain beside the first.
 */
#include "presentation/DirectionHelper.h"

#include "platform/anim/Tween.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace citybus {

void DirectionHelper::ReadSprites() {
  const std::vector<Transform*>& children = GetTransform().Children();
  for (std::size_t i = 0; i < TargetSprites.size(); ++i) {
    TargetSprites[i] =
        i < children.size() ? children[i]->Object().GetComponent<Graphic>() : nullptr;
  }
}

void DirectionHelper::Start() {
  ReadSprites();
  for (std::size_t i = 0; i < TargetSprites.size(); ++i) {
    if (TargetSprites[i] == nullptr) {
      Log::For("presentation")
          ->warn("{}: DirectionHelper wants a sprite on child {}; that arrow stays still",
                 Object().Path(), i);
    }
  }
  Fade_0();
}

void DirectionHelper::FadeIn(std::size_t sprite, void (DirectionHelper::*next)()) {
  // Read again before each fade, so a child removed since the last one gives null instead of a
  // stale pointer.
  ReadSprites();
  Graphic* graphic = TargetSprites[sprite];
  if (graphic == nullptr) {
    return; // a missing arrow ends the chain rather than spinning it every frame
  }
  Tween::FadeOpacity(*graphic, 1.0f, kFadeSeconds, [this, next] { (this->*next)(); });
}

void DirectionHelper::Fade_0() {
  FadeIn(0, &DirectionHelper::Fade_1);
}

void DirectionHelper::Fade_1() {
  FadeIn(1, &DirectionHelper::Fade_2);
}

void DirectionHelper::Fade_2() {
  FadeIn(2, &DirectionHelper::Fade_0);
}

float DirectionHelper::Bearing() const {
  // Update tests only for null; when either end has been destroyed, the 0 from here points the
  // marker straight up.
  if (target == nullptr || from == nullptr || target->Object().IsDead() ||
      from->Object().IsDead()) {
    return 0.0f;
  }
  const glm::vec3 to = target->Position() - from->Position();
  const glm::vec3 ahead = from->Forward();
  // With x as the first argument, 0 is along +z and angles grow towards +x.
  const float heading = std::atan2(ahead.x, ahead.z);
  const float bearing = std::atan2(to.x, to.z);
  // Takes the short way round: heading 170 and bearing -170 differ by -340, which becomes 20.
  return std::remainder(glm::degrees(bearing - heading), 360.0f);
}

void DirectionHelper::Update() {
  if (target == nullptr || from == nullptr) {
    return;
  }
  if (auto* rect = Object().GetComponent<RectTransform>(); rect != nullptr) {
    rect->rotation = Bearing();
  }
}

} // namespace citybus
