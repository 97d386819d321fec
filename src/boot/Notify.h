#pragma once

#include "platform/core/Behaviour.h"

#include <string>
#include <vector>

namespace citybus {

// Daily reminders: each time the player leaves the app a fresh week of them is queued, and
// coming back clears them.
class Notify : public Behaviour {
public:
  static constexpr int kDays = 7;
  static constexpr long long kSecondsPerDay = 24 * 60 * 60;

  std::string title;
  // The reminder texts for days 1 to 7.
  std::vector<std::string> Content;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
};

} // namespace citybus
