#include "bus/SteeringWheelFollower.h"

#include "platform/core/SceneObject.h"

namespace citybus {

void SteeringWheelFollower::LateUpdate() {
  if (Steering == nullptr || Steering->Object().IsDead()) {
    return;
  }
  // Both turn about their own up axis: the marker's is the bus's, the wheel's the column's.
  GetTransform().localRotation = Steering->localRotation;
}

} // namespace citybus
