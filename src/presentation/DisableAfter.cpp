#include "presentation/DisableAfter.h"

#include "platform/core/SceneObject.h"

namespace citybus {

void DisableAfter::OnEnable() {
  // Each showing schedules its own call; an earlier one still due hides the object too.
  Invoke("Disable", kSeconds, [this] { Object().SetActive(false); });
}

} // namespace citybus
