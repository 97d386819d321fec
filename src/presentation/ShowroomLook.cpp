/*
 * Copies a stored ambient colour, sky and fog over the render world's own when the component
 * enters the world.
 */
#include "presentation/ShowroomLook.h"

#include "platform/core/Engine.h"

namespace citybus {

void ShowroomLook::ApplyTo(RenderWorld* world) const {
  if (world == nullptr) {
    return;
  }
  world->ambientColour = ambientColour;
  world->sky = sky;
  world->fog = fog;
}

void ShowroomLook::OnEnterWorld() {
  ApplyTo(GetEngine().Services().render);
}

} // namespace citybus
