/*
 * Keeps the scene's bus table reachable through Instance and adds the saved upgrades to the chosen
 * bus's record. GetCurrentSetting changes the table itself, and most bonuses are added to what is
 * there, so a second call for the same bus would add them twice. Awake has to run before the bus
 * controller asks for its record.
 */
#include "bus/CurrentBusSetting.h"

#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cassert>

namespace citybus {

void CurrentBusSetting::Awake() {
  Instance = this;
}

void CurrentBusSetting::OnDestroy() {
  // Only the current holder clears the pointer, so a late destruction cannot wipe a successor's.
  if (Instance == this) {
    Instance = nullptr;
  }
}

citybus::Buses& CurrentBusSetting::GetCurrentSetting(int busNo) {
  assert(!Buses.empty() && "the bus table is checked when the scene is built");
  const int last = static_cast<int>(Buses.size()) - 1;
  if (busNo < 0 || busNo > last) {
    const int clamped = std::clamp(busNo, 0, last);
    Log::For("bus")->error("bus {} is not in the table of {} buses; driving bus {}", busNo,
                           Buses.size(), clamped);
    busNo = clamped;
  }
  PreferenceStore& prefs = Prefs();
  // The levels are read under the bus's own number, so one bus's upgrades stay its own; each
  // is held to 0-5, so no saved value can overflow the bonuses below.
  const int speed = SavedValues::UpgradeLevel(prefs, SavedKeys::Speed(busNo));
  const int torque = SavedValues::UpgradeLevel(prefs, SavedKeys::TorqueLevel(busNo));
  const int brake = SavedValues::UpgradeLevel(prefs, SavedKeys::Brake(busNo));
  const int handling = SavedValues::UpgradeLevel(prefs, SavedKeys::Handling(busNo));

  citybus::Buses& record = Buses[static_cast<std::size_t>(busNo)];
  record.UpgradedMaxSpeed = kSpeedPerLevel * speed;
  for (std::size_t gear = 0; gear < record.Gears.size(); ++gear) {
    record.Gears[gear].gearTorque += kTorquePerLevel * torque;
    // Gear 0 keeps its threshold while the others rise with the top speed: at level 3 a threshold
    // of 40 becomes 55.
    if (gear > 0) {
      record.Gears[gear].speed += kSpeedPerLevel * speed;
    }
  }
  record.TurnForce += kHandlingPerLevel * static_cast<float>(handling);
  record.BackToNormalTurnForce += kHandlingPerLevel * static_cast<float>(handling);
  record.DefaultBrakeForce += kBrakePerLevel * brake;
  return record;
}

} // namespace citybus
