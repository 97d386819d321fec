#include "presentation/OrbitFraming.h"

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "presentation/garageOrbit.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

// A window that is empty, not a number or off the screen counts as the whole screen.
glm::vec4 Sane(glm::vec4 window) {
  const bool usable = window.x >= 0.0f && window.y >= 0.0f && window.z <= 1.0f &&
                      window.w <= 1.0f && window.z - window.x > 0.05f &&
                      window.w - window.y > 0.05f;
  return usable ? window : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
}

} // namespace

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

float OrbitFraming::WindowDistanceFactor(glm::vec4 window, glm::vec2 fill, float windowFill) {
  const glm::vec4 w = Sane(window);
  const float room = std::clamp(windowFill, 0.1f, 1.0f);
  // Farther by what shrinks the subject's span to the window's on the tighter side.
  return std::max({1.0f, fill.x / (room * (w.z - w.x)), fill.y / (room * (w.w - w.y))});
}

glm::vec2 OrbitFraming::WindowCentreAtUnitDepth(glm::vec4 window, float fieldOfView, float aspect) {
  const glm::vec4 w = Sane(window);
  const float tanY = std::tan(glm::radians(fieldOfView) * 0.5f);
  return {(w.x + w.z - 1.0f) * tanY * aspect, (w.y + w.w - 1.0f) * tanY};
}

float OrbitFraming::Aspect() const {
  const RenderWorld* world = GetEngine().Services().render;
  const glm::ivec2 screen = world != nullptr ? world->ScreenSize() : glm::ivec2(16, 9);
  return static_cast<float>(std::max(screen.x, 1)) / static_cast<float>(std::max(screen.y, 1));
}

void OrbitFraming::LateUpdate() {
  if (!placed_) {
    // The rig's place as built is the orbit centre.
    centre_ = GetTransform().localPosition;
    baseUnit_ = Unit();
    placed_ = true;
  }
  const Subject* shown = Shown();
  if (shown == nullptr || !(shown->unit > 0.0f)) {
    return; // nothing to frame: keep the size there is
  }
  const float fraction = framed_ ? std::clamp(GameClock().DeltaTime() * easing, 0.0f, 1.0f) : 1.0f;
  baseUnit_ += (shown->unit - baseUnit_) * fraction;
  framed_ = true;
  PlaceRig();
}

// The rig stands off the centre across the view by what brings the centre to the window's
// middle at the camera's depth.
void OrbitFraming::PlaceRig() {
  if (camera == nullptr) {
    GetTransform().localScale = glm::vec3(baseUnit_);
    return;
  }
  const float factor = WindowDistanceFactor(window, fill, windowFill);
  const float unit = baseUnit_ * factor;
  GetTransform().localScale = glm::vec3(unit);
  LimitZoom(unit);
  const Transform& view = camera->GetTransform();
  const float depth = glm::length(view.localPosition) * unit;
  const glm::vec2 across = WindowCentreAtUnitDepth(window, camera->fieldOfView, Aspect()) * depth;
  const glm::quat turn = view.Rotation();
  GetTransform().localPosition = centre_ - turn * glm::vec3(across, 0.0f);
}

void OrbitFraming::LimitZoom(float unit) {
  if (orbit == nullptr || !(farthestMetres > 0.0f) || !(unit > 0.0f)) {
    return;
  }
  if (farthestUnits_ <= 0.0f) {
    farthestUnits_ = orbit->distanceMax;
  }
  orbit->distanceMax =
      std::max(orbit->distanceMin, std::min(farthestUnits_, farthestMetres / unit));
}

} // namespace citybus
