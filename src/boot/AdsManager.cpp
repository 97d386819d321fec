#include "boot/AdsManager.h"

#include "platform/core/SceneManager.h"

namespace citybus {

void AdsManager::Awake() {
  // A later boot brings a second copy; the first one and its selection stay.
  if (Instance != nullptr && Instance != this && !Instance->IsDead()) {
    Scenes().Destroy(Object());
    return;
  }
  Instance = this;
  Scenes().DontDestroyOnLoad(Object());
}

void AdsManager::OnDestroy() {
  if (Instance == this) {
    Instance = nullptr;
  }
}

} // namespace citybus
