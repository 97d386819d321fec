/*
 * Copies the current weather's fog into the render world and then sets its enabled flag from the
 * caller, so the flag stored in `fogs` has no effect.
 */
#include "presentation/LookFog.h"

#include "ads/AdsManager.h"
#include "platform/core/Engine.h"

namespace citybus {

int LookFog::LookFor(int weather) {
  return weather == 0 || weather == 1 ? weather : 2;
}

void LookFog::SetFog(bool on) {
  RenderWorld* world = GetEngine().Services().render;
  if (world == nullptr) {
    return;
  }
  const int weather = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  world->fog = fogs[static_cast<std::size_t>(LookFor(weather))];
  world->fog.enabled = on;
}

} // namespace citybus
