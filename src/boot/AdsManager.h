#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// The one object that survives every scene load. It carries the player's mode and weather from
// the menu to the drive and back; it is also the game's contact with the ad service.
class AdsManager : public Behaviour {
public:
  static inline AdsManager* Instance = nullptr;

  // 0 long route, 1 free mode, 2 pick and drop, 4 the menu's highway entry.
  int Mode = 0;
  // 0 day, 1 night, 2 snow.
  int Weather = 0;

  void Awake() override;
  void OnDestroy() override;
};

} // namespace citybus
