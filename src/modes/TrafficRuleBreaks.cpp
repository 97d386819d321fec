#include "modes/TrafficRuleBreaks.h"

namespace citybus {

bool TrafficRuleBreaks::SignalEntered(bool isRed, const glm::vec3& travel,
                                      const glm::vec3& signalUp) {
  // The held traffic travels against the up axis; coming the other way, or crossing along the
  // line, is not this line's business.
  const glm::vec2 moving{travel.x, travel.z};
  const glm::vec2 held{-signalUp.x, -signalUp.z};
  return isRed && glm::dot(moving, held) > 0.0f;
}

bool TrafficRuleBreaks::SpeedStep(float speed, float limit, float dt) {
  if (limit <= 0.0f || speed <= limit + kSpeedMargin) {
    speeding_ = 0.0f;
    speedingCounted_ = false;
    return false;
  }
  speeding_ += dt;
  if (speedingCounted_ || speeding_ <= kSpeedingSeconds) {
    return false;
  }
  speedingCounted_ = true;
  return true;
}

bool TrafficRuleBreaks::LaneStep(LaneSide side, float dt) {
  switch (side) {
  case LaneSide::Own:
  case LaneSide::Junction:
    oncoming_ = 0.0f;
    oncomingCounted_ = false;
    return false;
  case LaneSide::Unknown:
    return false;
  case LaneSide::Oncoming:
    break;
  }
  oncoming_ += dt;
  if (oncomingCounted_ || oncoming_ <= kOncomingSeconds) {
    return false;
  }
  oncomingCounted_ = true;
  return true;
}

} // namespace citybus
