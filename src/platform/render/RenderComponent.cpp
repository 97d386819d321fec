/*
 * Ties a component to the engine's RenderWorld between entering and leaving; clearing world_
 * before Leave makes a repeated leave harmless.
 */
#include "platform/render/RenderComponent.h"

#include "platform/core/Engine.h"

namespace citybus {

void RenderComponent::OnEnterWorld() {
  world_ = GetEngine().Services().render;
  if (world_ != nullptr) {
    Join(*world_);
  }
}

void RenderComponent::OnLeaveWorld() {
  if (world_ != nullptr) {
    RenderWorld* world = world_;
    world_ = nullptr;
    Leave(*world);
  }
}

} // namespace citybus
