/*
 * Keeps one object alive across scene loads: Awake claims Instance or destroys the newcomer, and
 * OnDestroy releases the claim for its owner alone.
 */
#include "driving/EnvironmentSpawner.h"

#include "platform/core/SceneManager.h"

namespace citybus {

void EnvironmentSpawner::Awake() {
  if (Instance != nullptr && Instance != this && !Instance->IsDead()) {
    Scenes().Destroy(Object());
    return;
  }
  Instance = this;
  Scenes().DontDestroyOnLoad(Object());
}

void EnvironmentSpawner::OnDestroy() {
  if (Instance == this) {
    Instance = nullptr;
  }
}

} // namespace citybus
