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
  restOffset_ = rig != nullptr ? rig->offset : glm::vec3(0.0f);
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

// The slide back with speed (local z) and the tunnels' drop (local y) are other behaviours';
// this one takes the sideways place, the turn and the rig's offset from the bus.
void StationFollowFraming::Apply() {
  Transform& t = GetTransform();
  t.localPosition.x = side * blend_;
  t.SetLocalEulerAngles({restPitch_ + tilt * blend_, turn * blend_, 0.0f});
  if (rig != nullptr) {
    // The rig turns with the bus: its forward is the bus's heading.
    glm::vec3 ahead = rig->GetTransform().Forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0.0f);
    rig->offset = restOffset_ + (glm::vec3(0.0f, rise, 0.0f) + ahead * closer) * blend_;
  }
}

} // namespace citybus
