/*
 * Refuels the bus at a fuel stop by polling in Update: the route tells whether the bus is being
 * served there, and the held control raises the HUD's fuel bar over time. The bar itself is the
 * only store of the fuel level; atPump_ marks the frame of arrival and pumping_ the state of the
 * sound.
 */
#include "modes/FuelPump.h"

#include "audio/AudioManager.h"
#include "driving/GamePlay.h"
#include "modes/BusStop.h"
#include "modes/MyPassengerSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <algorithm>

namespace citybus {

bool FuelPump::AtPump() const {
  const MyPassengerSystem* route = MyPassengerSystem::Instance;
  const BusStop* stop = route != nullptr ? route->CurrentStop() : nullptr;
  return stop != nullptr && stop->isFuelStop && route->Serving();
}

bool FuelPump::Held() const {
  const Input* input = GetEngine().Services().input;
  return (fuelButton != nullptr && fuelButton->IsPressed()) ||
         (input != nullptr && input->GetKey(SDL_SCANCODE_F));
}

void FuelPump::Update() {
  GamePlay* game = GamePlay::instance;
  Slider* bar = game != nullptr ? game->FuelBar : nullptr;
  // Without a fuel bar the bus counts as not at the pump, which is why Arrive may use the bar
  // unchecked.
  const bool atPump = AtPump() && bar != nullptr;
  if (atPump && !atPump_) {
    Arrive();
  }
  atPump_ = atPump;
  if (panel != nullptr && panel->ActiveSelf() != atPump) {
    panel->SetActive(atPump);
  }
  if (!atPump) {
    Pump(false);
    return;
  }
  if (Held()) {
    Fill(*bar);
  } else {
    Pump(false);
  }
  if (gauge != nullptr) {
    gauge->minValue = bar->minValue;
    gauge->maxValue = bar->maxValue;
    gauge->SetValue(bar->Value());
  }
}

void FuelPump::Arrive() {
  Slider& bar = *GamePlay::instance->FuelBar;
  // The route calls at the pump because the tank runs low.
  bar.SetValue(std::min(bar.Value(), bar.minValue + kArrivalFuel));
}

void FuelPump::Fill(Slider& bar) {
  // A bar from 0 to 100 gains 25 a second, whatever the frame rate.
  const float rate = (bar.maxValue - bar.minValue) / kFillSeconds;
  bar.SetValue(bar.Value() + rate * GetEngine().GetClock().DeltaTime());
  Pump(true);
  if (bar.Value() < bar.maxValue) {
    return;
  }
  Pump(false);
  // The visit is closed before the route hears of it, so the next frame at a pump counts as a new
  // arrival.
  atPump_ = false;
  if (panel != nullptr) {
    panel->SetActive(false);
  }
  MyPassengerSystem::Instance->FuelMissionCompleted();
}

void FuelPump::Pump(bool on) {
  if (pumping_ == on) {
    return;
  }
  pumping_ = on;
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleFuelSound(on);
  }
}

// Update no longer runs once disabled, so the pump sound has to be stopped here.
void FuelPump::OnDisable() {
  Pump(false);
}

} // namespace citybus
