/*
 * Runs a challenge during a drive in mode 1: it picks the saved mission, feeds a ChallengeJudge
 * with the bus's speed and counts, and shows the progress. Awake creates the judge, and the later
 * steps do nothing without it. Update drives the clock each frame and CalDistance drives the
 * odometer once a second; both copy the judge's state into the public fields through Mirror and
 * pass the verdict to Act. A pass pays the reward, opens the next challenge and shows the complete
 * panel; a failure is left to GamePlay.
 */
#include "modes/ChallengeModeController.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "modes/OverTakeCounter.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <fmt/format.h>

namespace citybus {
namespace {

// Drag that slows the bus after a pass; StopBus writes it to both the car and its body.
constexpr float kFinishDrag = 3.0f;

void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

void SetChildText(SceneObject* row, std::size_t child, const std::string& text) {
  // Child 1 needs at least two children; a row with too few, or whose child has no Label, is left
  // as it is.
  if (row == nullptr || row->GetTransform().Children().size() <= child) {
    return;
  }
  if (auto* label = row->GetTransform().Children()[child]->Object().GetComponent<Label>()) {
    label->text = text;
  }
}

// The condition as the display words it, without the menu's leading " with ".
std::string ConditionWords(const Mission& mission) {
  if (mission.Challenges.size() < 2) {
    return "";
  }
  std::string words = mission_text::Condition(mission.Challenges[0], mission.Challenges[1]);
  // The longer lead must be tried first: " " also matches " with ", and would strip one space and
  // leave "with" in the text.
  for (const char* lead : {" with ", " "}) {
    if (words.starts_with(lead)) {
      words.erase(0, std::string(lead).size());
      break;
    }
  }
  return words;
}

} // namespace

void ChallengeModeController::Awake() {
  Instante = this;
  // Without an AdsManager the mode counts as 0, so the panel is hidden and no judge is made.
  mode = AdsManager::Instance != nullptr ? AdsManager::Instance->Mode : 0;
  if (mode != 1) {
    Show(ChallengePanel, false);
    return;
  }
  Show(ChallengePanel, true);
  CountOvertakes();
  const int saved = Prefs().GetInt(SavedKeys::CurrentChallenge);
  currentMissionIndex = saved;
  if (Missions.empty()) {
    Log::For("modes")->error("{}: no missions to play", Object().Path());
    return;
  }
  const int last = static_cast<int>(Missions.size());
  // Challenges are numbered from 1. With 10 missions a saved 0 plays 1 and a saved 14 plays 10;
  // the saved value itself is not rewritten.
  if (saved < 1 || saved > last) {
    currentMissionIndex = saved < 1 ? 1 : last;
    Log::For("modes")->warn("CurrentChallenge {} is not a challenge (1 to {}); playing {}", saved,
                            last, currentMissionIndex);
  }
  Result = false;
  // The clamp above keeps the index in range, so the pointer cannot be null here.
  const Mission& mission = *CurrentMission();
  // The judge works on its own copy of the mission. Its presence is what Update and CalDistance
  // test to know that a challenge is on.
  judge_.emplace(mission);
  if (GamePlay* game = GamePlay::instance) {
    game->ChallengeReward = mission.Reward;
  }
  Show(timerText != nullptr ? &timerText->Object() : nullptr, judge_->IsTimeBased);
  Show(distanceText != nullptr ? &distanceText->Object() : nullptr, judge_->IsDistanceBased);
  if (MissionText != nullptr) {
    MissionText->text = MissionLine(mission);
  }
  if (judge_->IsTimeBased) {
    ShowFigure(timerText, judge_->ClockText());
  } else if (judge_->IsDistanceBased) {
    // The interval must stay one second, because each call adds one second's worth of distance.
    // CalDistance cancels the repetition by this same name.
    InvokeRepeating("CalDistance", 1.0f, 1.0f, [this] { CalDistance(); });
    ShowFigure(distanceText, judge_->OdometerText());
  }
  Mirror();
  RefreshCondition();
}

// GamePlay and its current car must already be set when Awake calls this; otherwise no counter is
// added.
void ChallengeModeController::CountOvertakes() {
  const GamePlay* game = GamePlay::instance;
  SceneObject* trigger = game != nullptr && game->_currentCar != nullptr
                             ? game->_currentCar->OvertakeCollider
                             : nullptr;
  // A trigger that already carries a counter keeps it and gets no second one.
  if (trigger != nullptr && trigger->GetComponent<OverTakeCounter>() == nullptr) {
    trigger->AddComponent<OverTakeCounter>();
  }
}

void ChallengeModeController::OnDestroy() {
  // Clears the pointer only while it is still this object's, so a controller that has since taken
  // its place stays reachable.
  if (Instante == this) {
    Instante = nullptr;
  }
}

// Turns the 1-based index into a list position, so 1 gives Missions[0]. Returns null when the
// index is out of range, as it is for an empty list.
const Mission* ChallengeModeController::CurrentMission() const {
  if (currentMissionIndex < 1 || currentMissionIndex > static_cast<int>(Missions.size())) {
    return nullptr;
  }
  return &Missions[static_cast<std::size_t>(currentMissionIndex - 1)];
}

// The shown speed is twice CurrentSpeed, so 30 reads as 60. The speed condition, the odometer and
// the condition line all use this figure, and it is 0 without a car.
float ChallengeModeController::ShownSpeed() const {
  const GamePlay* game = GamePlay::instance;
  return game != nullptr && game->_currentCar != nullptr ? game->_currentCar->CurrentSpeed * 2.0f
                                                         : 0.0f;
}

ChallengeJudge::Counts ChallengeModeController::Counts() const {
  const GamePlay* game = GamePlay::instance;
  if (game == nullptr) {
    return {};
  }
  // The order must follow the fields of Counts: all three are ints, so the compiler would not
  // notice a swap.
  return {game->CollisionAmountDone, game->trafficRulesBreakAmountDone, game->OverTakeAmountDone};
}

// The public fields are copies, so this must run after each call that changes the judge. The judge
// must exist.
void ChallengeModeController::Mirror() {
  IsTimeBased = judge_->IsTimeBased;
  Speed_LimitBased = judge_->Speed_LimitBased;
  CurrentlimitedSpeed = judge_->CurrentlimitedSpeed;
  timeCount = judge_->timeCount;
  min = judge_->min;
  sec = judge_->sec;
  Result = judge_->Result;
  CoveredDistance = judge_->CoveredDistance;
}

void ChallengeModeController::Update() {
  if (mode != 1 || !judge_) {
    return;
  }
  // Read before Frame, which may change Result and the hold flag. That way the frame that reaches
  // the goal still writes its final time.
  const bool counting = !judge_->Result && judge_->IsTimeBased && !judge_->Speed_LimitBased;
  const ChallengeJudge::Verdict verdict =
      judge_->Frame(GameClock().DeltaTime(), ShownSpeed(), Counts());
  Mirror();
  if (counting) {
    ShowFigure(timerText, judge_->ClockText());
  }
  if (verdict != ChallengeJudge::Verdict::Pending) {
    Log::For("modes")->info("Time and {}Challenge", ConditionName());
  }
  Act(verdict);
  RefreshCondition();
}

void ChallengeModeController::CalDistance() {
  if (!judge_ || !judge_->odometerRunning) {
    CancelInvoke("CalDistance");
    return;
  }
  const ChallengeJudge::Verdict verdict = judge_->OdometerSecond(ShownSpeed(), Counts());
  Mirror();
  ShowFigure(distanceText, judge_->OdometerText());
  // The odometer was running when this call began, so finding it stopped means the goal was
  // reached in this step. The verdict is therefore acted on once.
  if (!judge_->odometerRunning) {
    CancelInvoke("CalDistance");
    Log::For("modes")->info("Time and {}Challenge", ConditionName());
    Act(verdict);
  }
}

// Judges the condition at once, whatever the clock says. JudgeTime sets Result, so the mirrored
// fields are refreshed before the verdict is acted on.
void ChallengeModeController::IsTimeMissionComplete() {
  if (!judge_) {
    return;
  }
  const ChallengeJudge::Verdict verdict = judge_->JudgeTime(Counts());
  Mirror();
  Log::For("modes")->info("Time and {}Challenge", ConditionName());
  Act(verdict);
}

void ChallengeModeController::IsDistanceMissionComplete() {
  if (!judge_) {
    return;
  }
  Log::For("modes")->info("Time and {}Challenge", ConditionName());
  // JudgeDistance is const and changes nothing in the judge, so no Mirror is needed.
  Act(judge_->JudgeDistance(Counts()));
}

std::string ChallengeModeController::ConditionName() const {
  const Mission* mission = CurrentMission();
  return mission != nullptr && mission->Challenges.size() > 1
             ? ChallengeKindName(mission->Challenges[1].state)
             : "";
}

// Pending and Unjudged both fall through, and the drive simply goes on.
void ChallengeModeController::Act(ChallengeJudge::Verdict verdict) {
  if (verdict == ChallengeJudge::Verdict::Passed) {
    Log::For("modes")->info("Challenge Passed");
    CompleteChallenge();
  } else if (verdict == ChallengeJudge::Verdict::Failed) {
    Log::For("modes")->info(" Challenge failed");
    FailedChallenge();
  }
}

void ChallengeModeController::CompleteChallenge() {
  GamePlay* game = GamePlay::instance;
  const Mission* mission = CurrentMission();
  // A run that already ended (failed on collisions, or passed) is not paid again.
  if (game == nullptr || mission == nullptr || game->EndPanelShowing()) {
    return;
  }
  AudioManager* audio = AudioManager::instance;
  if (audio != nullptr) {
    audio->Engine(false);
  }
  Show(game->GamePlayCanvas, false);
  if (audio != nullptr) {
    audio->PlayUISFX("challengeComplete");
  }
  Show(game->CompletePanel, true);
  game->PauseEvent();
  StopBus();
  if (audio != nullptr) {
    audio->ToggleFootSteps(false);
  }
  game->PriorityAd();

  PreferenceStore& prefs = Prefs();
  {
    // The reward and the newly opened challenge belong to one transaction, whose scope ends before
    // the panel is filled in.
    PreferenceStore::Transaction together(prefs);
    prefs.SetInt(SavedKeys::Coins, prefs.GetInt(SavedKeys::Coins) + mission->Reward);
    // The key holds how many challenges are open. Passing challenge 3 with 3 open raises it to 4;
    // replaying challenge 2 leaves it alone, so progress never goes back.
    if (currentMissionIndex >= SavedValues::OpenCount(prefs, SavedKeys::CompleteChallenges)) {
      prefs.SetInt(SavedKeys::CompleteChallenges, currentMissionIndex + 1);
    }
  }

  if (game->CompletePaneLTitle != nullptr) {
    game->CompletePaneLTitle->text = "CHALLENGE COMPLETE";
  }
  Show(game->TripReward_, false);
  Show(game->ParkingReward_, false);
  Show(game->_challengeReward, true);
  SetChildText(game->_challengeReward, 1, std::to_string(mission->Reward));
  if (game->StationGrades != nullptr && game->StationGrades->Object().Parent() != nullptr) {
    // The list of station grades belongs to the routes.
    game->StationGrades->Object().Parent()->SetActive(false);
  }
  if (game->TextMore_ != nullptr) {
    game->TextMore_->Object().SetActive(true);
    game->TextMore_->text = std::to_string(mission->Reward);
  }
  if (game->_currentCar != nullptr) {
    game->_currentCar->PauseAllSounds();
  }
}

// GamePlay must exist; CompleteChallenge has checked it before calling. A missing car only skips
// the drag.
void ChallengeModeController::StopBus() {
  GamePlay* game = GamePlay::instance;
  SimpleCarController* car = game->_currentCar;
  // Time keeps running: the bus rolls to a stop, whatever pedal was held when it passed.
  game->Accelerate = false;
  game->Brake = false;
  game->Left = false;
  game->Right = false;
  if (car == nullptr) {
    return;
  }
  car->AppliedDrag = kFinishDrag;
  if (car->r_body != nullptr) {
    car->r_body->drag = kFinishDrag;
  }
}

void ChallengeModeController::FailedChallenge() {
  // The shared failure: the revive offer while revives remain, else the fail panel; nothing
  // once an end panel shows.
  if (GamePlay* game = GamePlay::instance) {
    game->LevelFailed();
  }
}

// The figure is written to the caption's first child, so the caption's own text stays.
void ChallengeModeController::ShowFigure(Label* caption, const std::string& text) {
  if (caption != nullptr) {
    SetChildText(&caption->Object(), 0, text);
  }
}

void ChallengeModeController::RefreshCondition() {
  const Mission* mission = CurrentMission();
  const GamePlay* game = GamePlay::instance;
  if (ConditionText == nullptr || mission == nullptr || game == nullptr) {
    return;
  }
  std::string line =
      ConditionLine(*mission, game->CollisionAmountDone, game->trafficRulesBreakAmountDone,
                    game->OverTakeAmountDone, ShownSpeed());
  // This runs every frame, so the label is written only when the line has changed.
  if (line != ConditionText->text) {
    ConditionText->text = std::move(line);
  }
}

std::string ChallengeModeController::MissionLine(const Mission& mission) {
  if (mission.Challenges.empty()) {
    return DescribeMission(mission);
  }
  const Challenge& goal = mission.Challenges[0];
  // The short form needs a time or distance goal; other missions get the full description.
  if (goal.state != Challenge::Cmodes::Time && goal.state != Challenge::Cmodes::Distance) {
    return DescribeMission(mission);
  }
  const std::string condition = ConditionWords(mission);
  // The dash appears only when there is a condition to follow it.
  return mission_text::Goal(goal) + (condition.empty() ? "" : " — " + condition);
}

std::string ChallengeModeController::ConditionLine(const Mission& mission, int collisions,
                                                   int ruleBreaks, int overtakes,
                                                   float shownSpeed) {
  if (mission.Challenges.size() < 2) {
    return "";
  }
  const bool timed = mission.Challenges[0].state == Challenge::Cmodes::Time;
  const Challenge& condition = mission.Challenges[1];
  // The judge fails a count once it reaches the value, so the first failing whole number is the
  // value rounded up: 2.5 and 3 both give 3.
  const int failsAt = static_cast<int>(std::ceil(condition.Value));
  switch (condition.state) {
  case Challenge::Cmodes::Collision:
    return fmt::format("Collisions: {} ({} fails)", collisions, failsAt);
  case Challenge::Cmodes::Traffic_Rules:
    return fmt::format("Rule breaks: {} ({} fails)", ruleBreaks, failsAt);
  // Overtakes must exceed the value, so the first passing count is one above its floor: 3 gives 4
  // and 2.5 gives 3.
  case Challenge::Cmodes::Overtakes:
    return fmt::format("Overtakes: {} ({} needed)", overtakes,
                       static_cast<int>(std::floor(condition.Value)) + 1);
  case Challenge::Cmodes::Speed_Limited:
    // A distance goal has no clock to report on, and a limit of 0 or less has no speed worth
    // showing.
    if (!timed || condition.Value <= 0.0f) {
      return "";
    }
    // The comparison matches the judge's: with a limit of 40, exactly 40 is stopped. The speed
    // loses its decimals only for display, so 40.6 reads "Speed 40" with the clock running.
    return fmt::format("Speed {} — clock {}", static_cast<int>(shownSpeed),
                       shownSpeed > condition.Value ? "running" : "stopped");
  default:
    return "";
  }
}

} // namespace citybus
