#include "driving/ReviveCountdown.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "presentation/Counter.h"

namespace citybus {

void ReviveCountdown::OnEnable() {
  if (counter == nullptr || close == nullptr) {
    return;
  }
  close->SetInteractable(false);
  // The label hid itself when it last ran out; showing it again starts the count from the top.
  counter->Object().SetActive(true);
  InvokeRepeating("CounterFunction", kTickSeconds, kTickSeconds, [this] {
    if (counter->Object().ActiveSelf()) {
      counter->CounterFunction();
    } else {
      CancelInvoke("CounterFunction");
    }
  });
}

void ReviveCountdown::OnDisable() {
  CancelInvoke("CounterFunction");
}

} // namespace citybus
