#include "driving/GamePlay.h"

namespace citybus {

void GamePlay::Awake() {
  instance = this;
}

void GamePlay::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}

} // namespace citybus
