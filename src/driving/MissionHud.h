#pragma once

namespace citybus {

class ChallengeModeController;
class Label;
class SceneObject;

// The free-mode challenge's display and the traffic-rule notice on the driving display, under
// "GamePlayCanvas" so they hide with it:
//
//   ChallengePanel (left, under the speed and collision read-outs; free mode only)
//     MissionText   "Drive 3 minutes — fewer than 2 collisions"
//     TimerText/Value or DistanceText/Value   the mission clock or the odometer
//     ConditionText "Collisions: 1 (2 fails)"
//   RuleNotice/Text (over the switches, centred; a few seconds after each rule break)
//
// Both keep clear of the other controls and of the minimap's top-right corner on 4:3 to
// 19.5:9 screens.
class MissionHud {
public:
  struct Built {
    SceneObject* panel = nullptr;
    Label* missionText = nullptr;
    Label* timerText = nullptr;
    Label* distanceText = nullptr;
    Label* conditionText = nullptr;
    Label* notice = nullptr;
  };

  static Built Build(SceneObject& gamePlayCanvas);
  // Hands the challenge display to its controller.
  static void Wire(const Built& hud, ChallengeModeController& controller);
};

} // namespace citybus
