#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// A keep-alive object of the driving scene: the first one lives for the rest of the run and
// every later copy a scene load brings removes itself.
class EnvironmentSpawner : public Behaviour {
public:
  static inline EnvironmentSpawner* Instance = nullptr;

  void Awake() override;
  void OnDestroy() override;
};

} // namespace citybus
