/*
 * Keeps the rig at its target plus an offset in world axes, and eases its yaw towards the target's
 * heading; a missing or dead target leaves it where it is.
 */
#include "presentation/BusCameraRig.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

// The bus's heading in degrees, from its forward axis on the ground (pitch and roll ignored).
float Heading(const Transform& t) {
  const glm::vec3 f = t.Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// Brings an angle into [-180, 180), so turns take the short way round: 350 becomes -10.
float Wrapped(float degrees) {
  return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f);
}

} // namespace

void BusCameraRig::Start() {
  Snap();
}

void BusCameraRig::Snap() {
  if (target == nullptr || target->Object().IsDead()) {
    return;
  }
  yaw_ = Heading(*target);
  Transform& t = GetTransform();
  t.SetPosition(target->Position() + offset);
  t.SetRotation(followYaw ? Transform::FromEuler({0.0f, yaw_, 0.0f}) : glm::quat(1, 0, 0, 0));
}

void BusCameraRig::LateUpdate() {
  if (target == nullptr || target->Object().IsDead()) {
    return;
  }
  Transform& t = GetTransform();
  t.SetPosition(target->Position() + offset);
  if (followYaw) {
    // The clamp stops a long frame from overshooting: at speed 4, half a second gives 2, cut to 1.
    const float fraction = std::clamp(GameClock().DeltaTime() * yawSpeed, 0.0f, 1.0f);
    yaw_ += Wrapped(Heading(*target) - yaw_) * fraction;
    t.SetRotation(Transform::FromEuler({0.0f, yaw_, 0.0f}));
  }
}

} // namespace citybus
