#pragma once

#include "bus/Buses.h"
#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

// The driving scene's table of bus drive records, with the garage's upgrade levels applied to
// the bus that starts driving.
class CurrentBusSetting : public Behaviour {
public:
  static inline CurrentBusSetting* Instance = nullptr;

  // Torque, top speed, brake and handling gained per upgrade level.
  static constexpr int kTorquePerLevel = 30;
  static constexpr int kSpeedPerLevel = 5;
  static constexpr int kBrakePerLevel = 100;
  static constexpr float kHandlingPerLevel = 0.8f;

  std::vector<citybus::Buses> Buses;

  void Awake() override;
  void OnDestroy() override;

  // Applies bus busNo's saved upgrade levels to its record, in place, and returns it. Called
  // once per load of the driving scene. An index outside the table is clamped into it with a
  // log line; an empty table is a content error the scene builder refuses.
  citybus::Buses& GetCurrentSetting(int busNo);
};

} // namespace citybus
