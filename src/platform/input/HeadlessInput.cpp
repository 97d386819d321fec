/*
 * Starts the input frame before routing, so the UI is handed this frame's touches; without a UI,
 * routing is skipped.
 */
#include "platform/input/HeadlessInput.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace citybus {

void HeadlessInput::SampleInput() {
  PlatformServices& services = engine_.Services();
  if (services.input == nullptr) {
    return;
  }
  services.input->BeginFrame();
  if (services.ui != nullptr) {
    services.ui->RouteTouches(*services.input);
  }
}

} // namespace citybus
