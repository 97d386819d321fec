/*
 * Reaches the transform and engine through the owning object, which must be set beforehand, and
 * sends world notices only when membership really changes.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace citybus {

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}

Engine& Component::GetEngine() const {
  return object_->GetScene().GetEngine();
}

void Component::SetInWorld(bool inWorld) {
  if (inWorld == inWorld_) {
    return;
  }
  inWorld_ = inWorld;
  if (inWorld) {
    OnEnterWorld();
  } else {
    OnLeaveWorld();
  }
}

} // namespace citybus
