/*
 * Blinks a lamp's green from the times kept on the lamp and moves the signal on when they run out.
 * Tick idles until the lamp's flickerGreen is set; Finish then passes control back through the
 * controller's YELLOW_ON or ResetSemaphore.
 */
#include "traffic/SignalFlicker.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "traffic/SemaphoreSimulatorMY.h"
#include "traffic/TLGraphicsControlMY.h"

namespace citybus {

void SignalFlicker::Update() {
  Tick(GameClock().DeltaTime());
}

void SignalFlicker::Tick(float dt) {
  if (lamp == nullptr || !lamp->flickerGreen) {
    return;
  }
  if (!lamp->greenOn) {
    // Asked of an unlit green, or the green went out under the flicker.
    Stop();
    return;
  }
  running_ = true;
  lamp->flickerTime -= dt;
  if (lamp->flickerTime <= 0.0f) {
    Finish();
    return;
  }
  const float rate = lamp->flickerRate;
  if (rate > 0.0f) {
    lamp->flickerCurrent -= dt;
    // A long frame may span several periods: with rate 0.5, 0.1 less 0.7 climbs from -0.6 to 0.4,
    // which is dark.
    while (lamp->flickerCurrent <= 0.0f) {
      lamp->flickerCurrent += rate;
    }
  }
  // Dark for the first half of each period, lit for the second.
  Show(rate <= 0.0f || lamp->flickerCurrent <= rate / 2.0f);
}

void SignalFlicker::Show(bool lit) {
  for (TLGraphicsControlMY* side : lamp->Sides()) {
    if (side->green != nullptr && side->greenOn) {
      side->green->SetActive(lit);
    }
  }
}

void SignalFlicker::Stop() {
  Show(true);
  lamp->flickerGreen = false;
  running_ = false;
}

void SignalFlicker::Finish() {
  Stop();
  if (role == Role::CarLamp) {
    lamp->DisableGreen();
    lamp->EnableYellow();
    // Several lamps may share a controller; once one has set YELLOW_ON, the others leave it alone.
    if (controller != nullptr && !controller->YELLOW_ON()) {
      controller->YELLOW_ON(true);
    }
  } else {
    lamp->DisableGreen();
    lamp->EnableRed();
    if (controller != nullptr) {
      controller->ResetSemaphore();
    }
  }
}

} // namespace citybus
