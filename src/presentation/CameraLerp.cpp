/*
 * Eases the camera's local z away from its starting value in proportion to the bus's speed; the
 * start z and top speed are read once, in Start.
 */
#include "presentation/CameraLerp.h"

#include "bus/SimpleCarController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace citybus {

const SimpleCarController* CameraLerp::Bus() const {
  return car != nullptr ? car : SimpleCarController::Instance;
}

void CameraLerp::Start() {
  z = GetTransform().localPosition.z;
  const SimpleCarController* bus = Bus();
  maxSpeed = bus != nullptr ? bus->MaxSpeed : 0;
}

void CameraLerp::Update() {
  const SimpleCarController* bus = Bus();
  if (bus == nullptr || maxSpeed <= 0) {
    if (!reported_) {
      reported_ = true;
      Log::For("camera")->warn("{}: CameraLerp has no bus with a top speed to follow; it stays",
                               Object().Path());
    }
    return;
  }
  const float t = std::clamp(GameClock().DeltaTime() * static_cast<float>(LerpSpeed), 0.0f, 1.0f);
  // With z at -10, MaxDistance 4 and the bus at half its top speed, the target is -10 - 4 * 0.5 =
  // -12.
  const float target =
      z - static_cast<float>(MaxDistance) * bus->CurrentSpeed / static_cast<float>(maxSpeed);
  glm::vec3& p = GetTransform().localPosition;
  p.z += (target - p.z) * t;
}

} // namespace citybus
