#pragma once

#include "modes/ChallengeJudge.h"
#include "modes/Mission.h"
#include "platform/core/Behaviour.h"

#include <optional>
#include <string>
#include <vector>

namespace citybus {

class Label;

// The judge of a free-mode challenge: the mission clock (whole minutes, standing still with the
// bus or under the speed condition) or the odometer, the condition judged once the goal is
// reached, and the pass (reward, next challenge opened) or the fail (through the revive offer).
// It acts only in free mode; the level set-up switches its object on there.
class ChallengeModeController : public Behaviour {
public:
  static inline ChallengeModeController* Instante = nullptr;

  std::vector<Mission> Missions; // challenge k is entry k - 1
  int currentMissionIndex = 0;   // the challenge being played, from 1
  int mode = 0;
  bool IsTimeBased = false;
  bool Speed_LimitBased = false;
  float CurrentlimitedSpeed = 0.0f;
  float timeCount = 0.0f;
  int min = 0;
  int sec = 0;
  bool Result = false;
  float CoveredDistance = 0.0f;
  // The challenge display; the first child of each of the two labels shows the figure.
  SceneObject* ChallengePanel = nullptr;
  Label* timerText = nullptr;
  Label* distanceText = nullptr;
  // The mission in words and the condition's count so far.
  Label* MissionText = nullptr;
  Label* ConditionText = nullptr;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void IsTimeMissionComplete();
  void IsDistanceMissionComplete();
  void CompleteChallenge();
  void FailedChallenge();
  void CalDistance();

  // The mission being played; null when there is none.
  const Mission* CurrentMission() const;
  // "Drive 3 minutes — fewer than 2 collisions".
  static std::string MissionLine(const Mission& mission);
  // The condition's count as the display shows it, e.g. "Collisions: 1 (3 fails)"; empty when
  // the condition has nothing to count.
  static std::string ConditionLine(const Mission& mission, int collisions, int ruleBreaks,
                                   int overtakes, float shownSpeed);

  const ChallengeJudge* Judge() const { return judge_ ? &*judge_ : nullptr; }

private:
  float ShownSpeed() const;
  ChallengeJudge::Counts Counts() const;
  void Mirror();
  void Act(ChallengeJudge::Verdict verdict);
  std::string ConditionName() const;
  // Puts the overtake counter on the bus's overtake trigger.
  void CountOvertakes();
  void RefreshCondition();
  void ShowFigure(Label* caption, const std::string& text);
  void StopBus();

  std::optional<ChallengeJudge> judge_;
};

} // namespace citybus
