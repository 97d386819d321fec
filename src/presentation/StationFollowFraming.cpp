#include "presentation/StationFollowFraming.h"

#include "driving/GamePlay.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "presentation/BusCameraRig.h"

#include <algorithm>

namespace citybus {

void StationFollowFraming::Start() {
  restPitch_ = GetTransform().LocalEulerAngles().x;
  if (restPitch_ > 180.0f) {
    restPitch_ -= 360.0f;
  }
  restHeight_ = rig != nullptr ? rig->offset.y : 0.0f;
}

bool StationFollowFraming::Wanted() {
  const GamePlay* game = GamePlay::instance;
  return game != nullptr && game->StationFollowView() && game->AtStationStop();
}

void StationFollowFraming::Update() {
  const float target = Wanted() ? 1.0f : 0.0f;
  const float fraction = std::clamp(GameClock().DeltaTime() * easeSpeed, 0.0f, 1.0f);
  blend_ += (target - blend_) * fraction;
  if (std::abs(target - blend_) < 1e-3f) {
    blend_ = target;
  }
  Apply();
}

// The slide back with speed (z) and the tunnels' drop (y) are other behaviours'; this one
// takes the sideways place, the turn and the rig's height.
void StationFollowFraming::Apply() {
  Transform& t = GetTransform();
  t.localPosition.x = side * blend_;
  t.SetLocalEulerAngles({restPitch_ + tilt * blend_, turn * blend_, 0.0f});
  if (rig != nullptr) {
    rig->offset.y = restHeight_ + rise * blend_;
  }
}

} // namespace citybus
