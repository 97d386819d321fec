#include "presentation/OrbitFraming.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace citybus {

const OrbitFraming::Subject* OrbitFraming::Shown() const {
  for (const Subject& subject : subjects) {
    if (subject.object != nullptr && !subject.object->IsDead() &&
        subject.object->ActiveInHierarchy()) {
      return &subject;
    }
  }
  return nullptr;
}

float OrbitFraming::Unit() const {
  return GetTransform().localScale.x;
}

void OrbitFraming::LateUpdate() {
  const Subject* shown = Shown();
  if (shown == nullptr || !(shown->unit > 0.0f)) {
    return; // nothing to frame: keep the size there is
  }
  const float fraction = framed_ ? std::clamp(GameClock().DeltaTime() * easing, 0.0f, 1.0f) : 1.0f;
  const float unit = Unit() + (shown->unit - Unit()) * fraction;
  GetTransform().localScale = glm::vec3(unit);
  framed_ = true;
}

} // namespace citybus
