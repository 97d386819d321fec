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

void GamePlay::ChangeControls(int val) {
  Control_Index = val;
  AssignedControl = Control_Index == 0   ? GameControl::Paddle
                    : Control_Index == 1 ? GameControl::Steering
                                         : GameControl::Tilt;
}

} // namespace citybus
