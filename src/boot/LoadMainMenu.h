#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Placed in a scene, it sends the player straight to the menu when the scene is created.
class LoadMainMenu : public Behaviour {
public:
  static constexpr int kMenuBuildIndex = 1;
  void Awake() override;
};

} // namespace citybus
