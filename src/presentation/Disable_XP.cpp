/*
 * Deactivates the object it sits on, at once and without a timer.
 */
#include "presentation/Disable_XP.h"

#include "platform/core/SceneObject.h"

namespace citybus {

void Disable_XP::Disable() {
  Object().SetActive(false);
}

} // namespace citybus
