/*
 * Keeps the saved upgrade levels and the garage's four rows of marks in step. The preference store
 * holds both the selected bus and its levels, so nothing but the last drawn bus is cached here. A
 * press goes through Raise, which saves and redraws, while Update watches for a change of bus.
 */
#include "menu/BusUpgradationUIController.h"

#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"

namespace citybus {

void BusUpgradationUIController::Awake() {
  Instance = this;
}

void BusUpgradationUIController::OnDestroy() {
  // Clears the pointer only if it is still this object's, so a newer controller that has taken
  // over stays registered.
  if (Instance == this) {
    Instance = nullptr;
  }
}

// The rows are drawn as soon as the controller runs and again whenever the selected bus
// changes (the garage's browsing stores it), so they never show another bus's levels.
void BusUpgradationUIController::OnEnable() {
  CurrentEngineSpeed();
}

void BusUpgradationUIController::Update() {
  if (SelectedBus() != shownBus_) {
    CurrentEngineSpeed();
  }
}

int BusUpgradationUIController::SelectedBus() const {
  return Prefs().GetInt(SavedKeys::SelectedVehicle, 0);
}

// The key function picks the row and the selected bus completes the key. A level of 4 is saved as
// 5; at 5 nothing is written.
void BusUpgradationUIController::Raise(KeyOf key) {
  const std::string name = key(SelectedBus());
  const int level = SavedValues::UpgradeLevel(Prefs(), name);
  if (level < kMaxLevel) {
    Prefs().SetInt(name, level + 1);
  }
  // Update redraws only when the bus changes, so a new level on the same bus has to be drawn from
  // here.
  CurrentEngineSpeed();
}

void BusUpgradationUIController::UpGradeEngineTorque() {
  Raise(&SavedKeys::TorqueLevel);
}

void BusUpgradationUIController::UpGradeBrake() {
  Raise(&SavedKeys::Brake);
}

void BusUpgradationUIController::UpGradeBusHandling() {
  Raise(&SavedKeys::Handling);
}

void BusUpgradationUIController::UpGradeBusSpeed() {
  Raise(&SavedKeys::Speed);
}

void BusUpgradationUIController::CurrentEngineSpeed() {
  const int bus = SelectedBus();
  ShowRow(EngineSpeedLevelImages, &SavedKeys::TorqueLevel, bus);
  ShowRow(BrakeLevelImages, &SavedKeys::Brake, bus);
  ShowRow(HandlingLevelImages, &SavedKeys::Handling, bus);
  ShowRow(SpeedLevelImages, &SavedKeys::Speed, bus);
  shownBus_ = bus;
}

void BusUpgradationUIController::ShowRow(const std::vector<SceneObject*>& steps, KeyOf key,
                                         int bus) {
  const int level = SavedValues::UpgradeLevel(Prefs(), key(bus));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // An unset step, or one without a child to act as its mark, is skipped and the rest of the row
    // is still drawn.
    if (steps[i] == nullptr || steps[i]->GetTransform().Children().empty()) {
      continue;
    }
    SceneObject& mark = steps[i]->GetTransform().Children().front()->Object();
    // Steps count from 0, so level 2 shows the marks of steps 0 and 1 and hides the rest; level 0
    // hides them all.
    mark.SetActive(static_cast<int>(i) < level);
  }
}

} // namespace citybus
