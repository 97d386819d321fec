/*
 * Passes the dismissal of the revive offer to the current GamePlay, if any.
 */
#include "driving/HideRevive.h"

#include "driving/GamePlay.h"

namespace citybus {

void HideRevive::HideRevivePanel() {
  if (GamePlay::instance != nullptr) {
    GamePlay::instance->HideRevivefunction();
  }
}

} // namespace citybus
