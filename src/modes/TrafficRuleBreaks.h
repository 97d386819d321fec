#pragma once

#include <glm/glm.hpp>

namespace citybus {

// The traffic rules a driver can break, each counted once per episode:
// - RedLight: entering a signal line while it is red, travelling the way the line holds. Each
//   entry into a line is its own episode.
// - Speeding: more than kSpeedMargin over the street's limit for longer than kSpeedingSeconds.
//   The episode lasts until the speed is back at or under limit + margin.
// - WrongLane: driving in an oncoming lane for longer than kOncomingSeconds. The episode lasts
//   until the bus is back in a lane of its own direction or reaches a junction, where turning
//   across the other lanes is part of driving; time off the lanes neither counts nor ends it.
enum class TrafficRule { RedLight, Speeding, WrongLane };

// Where the bus is on the lane network, for the lane rule.
enum class LaneSide { Unknown, Own, Oncoming, Junction };

class TrafficRuleBreaks {
public:
  static constexpr float kSpeedMargin = 10.0f;    // km/h over the limit
  static constexpr float kSpeedingSeconds = 3.0f; // longer than this counts
  static constexpr float kOncomingSeconds = 2.0f; // longer than this counts

  // A signal line entered; travel is the bus's direction of motion, signalUp the trigger's up
  // axis (pointing against the traffic the line holds). True when this counts a break.
  static bool SignalEntered(bool isRed, const glm::vec3& travel, const glm::vec3& signalUp);

  // One step of dt seconds at a speed (km/h) on a street with a limit (km/h); a limit of 0 or
  // less is no limit. True on the step that counts a break.
  bool SpeedStep(float speed, float limit, float dt);

  // One step of dt seconds in a place on the lanes. True on the step that counts a break.
  bool LaneStep(LaneSide side, float dt);

private:
  float speeding_ = 0.0f;
  bool speedingCounted_ = false;
  float oncoming_ = 0.0f;
  bool oncomingCounted_ = false;
};

} // namespace citybus
