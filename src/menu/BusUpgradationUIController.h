#pragma once

#include "platform/core/Behaviour.h"

#include <string>
#include <vector>

namespace citybus {

class SceneObject;

// The garage's four upgrade rows for the selected bus: engine torque, brakes, handling and top
// speed. Each press raises one level of the selected bus, up to 5, for free; each row shows a
// mark on every step below the bus's level.
class BusUpgradationUIController : public Behaviour {
public:
  static constexpr int kMaxLevel = 5;

  static inline BusUpgradationUIController* Instance = nullptr;

  // One step object per level; each one's first child is its reached-level mark.
  std::vector<SceneObject*> EngineSpeedLevelImages;
  std::vector<SceneObject*> BrakeLevelImages;
  std::vector<SceneObject*> HandlingLevelImages;
  std::vector<SceneObject*> SpeedLevelImages;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void UpGradeEngineTorque();
  void UpGradeBrake();
  void UpGradeBusHandling();
  void UpGradeBusSpeed();
  // Shows the four rows of the selected bus.
  void CurrentEngineSpeed();

private:
  // The saved key of one row's level for a bus ("TorqueLevel3").
  using KeyOf = std::string (*)(int bus);

  int SelectedBus() const;
  void Raise(KeyOf key);
  void ShowRow(const std::vector<SceneObject*>& steps, KeyOf key, int bus);

  // The bus the rows were last drawn for, so browsing to another bus redraws them.
  int shownBus_ = -1;
};

} // namespace citybus
