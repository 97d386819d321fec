// The free-mode judge in the real driving scene: rewards and the next challenge, the revive
// after a failed condition, the mission display and the overtake count.
#include "modes/ChallengeModeController.h"

#include "boot/SavedKeys.h"
#include "driving/DrivingFixture.h"
#include "modes/OverTakeCounter.h"
#include "modes/TrafficRuleWatcher.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SteeringWheel.h"
#include "traffic/SignalLampLink.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::DrivingFixture;

// Plays real drives with a chosen challenge and reads the outcome from the game's fields, the
// saved keys and the labels on the canvas. A test that drives twice calls TearDown in between; the
// saved keys carry over, the scene's objects do not.
class ChallengeModeControllerTest : public DrivingFixture {
protected:
  // The number is saved first because the drive picks its mission when it starts. Drive(1) is free
  // mode; the pointer belongs to that drive, so it must be fetched again after the next one.
  ChallengeModeController* Play(int challenge) {
    prefs->SetInt(SavedKeys::CurrentChallenge, challenge);
    Drive(1);
    return ChallengeModeController::Instante;
  }
  std::string Text(const std::string& path) const {
    const SceneObject* object = Find(path);
    const Label* label = object != nullptr ? object->GetComponent<Label>() : nullptr;
    // A missing label comes back as text with its path, so the failed comparison names it instead
    // of crashing on null.
    return label != nullptr ? label->text : "<missing " + path + ">";
  }
};

TEST_F(ChallengeModeControllerTest, PassingPaysTheRewardAndOpensTheNextChallengeOnlyOnce) {
  prefs->SetInt(SavedKeys::Coins, 100);
  prefs->SetInt(SavedKeys::CompleteChallenges, 3);
  // Challenge 3: 2 km with more than 3 overtakes.
  ChallengeModeController* controller = Play(3);
  ASSERT_NE(controller, nullptr);
  // Four overtakes meet the condition, and the goal is then reported directly, so the 2 km need
  // not be driven.
  game->OverTakeAmountDone = 4;
  game->Accelerate = true;
  controller->IsDistanceMissionComplete();
  EXPECT_EQ(prefs->GetInt(SavedKeys::CompleteChallenges), 4);
  // 100 saved coins plus the 2800 reward.
  EXPECT_EQ(prefs->GetInt(SavedKeys::Coins), 2900);
  EXPECT_TRUE(game->CompletePanel->ActiveSelf());
  EXPECT_FALSE(game->GamePlayCanvas->ActiveSelf());
  EXPECT_EQ(game->CompletePaneLTitle->text, "CHALLENGE COMPLETE");
  EXPECT_TRUE(game->_challengeReward->ActiveSelf());
  EXPECT_FALSE(game->TripReward_->ActiveSelf());
  EXPECT_FALSE(game->ParkingReward_->ActiveSelf());
  EXPECT_EQ(Text("Canvas/CompletePanel/Card/ChallengeReward/Value"), "2800");
  EXPECT_EQ(game->TextMore_->text, "2800");
  EXPECT_EQ(game->ChallengeReward, 2800);
  // Time runs on behind the panel: the bus rolls to a stop whatever pedal was held.
  EXPECT_FALSE(game->Accelerate);
  Steps(5);
  ASSERT_NE(bus->r_body, nullptr);
  EXPECT_FLOAT_EQ(bus->r_body->drag, 3.0f);
  // A second pass of the same run is not paid again.
  controller->CompleteChallenge();
  EXPECT_EQ(prefs->GetInt(SavedKeys::Coins), 2900);
  TearDown();

  // Challenge 2 replayed afterwards pays again and opens nothing new.
  controller = Play(2);
  ASSERT_NE(controller, nullptr);
  controller->CompleteChallenge();
  // Challenge 2 is below the saved 4, so the count stays, while its 2000 coins take 2900 to 4900.
  EXPECT_EQ(prefs->GetInt(SavedKeys::CompleteChallenges), 4);
  EXPECT_EQ(prefs->GetInt(SavedKeys::Coins), 4900);
}

TEST_F(ChallengeModeControllerTest, AReviveAfterAFailedConditionIsNotJudgedAgainAndEndsOnTheClock) {
  // Challenge 2: 3 minutes with fewer than 3 collisions.
  ChallengeModeController* controller = Play(2);
  ASSERT_NE(controller, nullptr);
  game->CollisionAmountDone = 3;
  controller->IsTimeMissionComplete();
  // Result says that the mission has been judged, not that it was passed: it is true after this
  // failure as well.
  EXPECT_TRUE(controller->Result);
  EXPECT_TRUE(game->RevivePanel->ActiveSelf());
  EXPECT_FALSE(game->Fail_Panel->ActiveSelf());
  game->OnceSpawn = 1; // as the revive ad's request counts it
  game->TakeReward_Revive();
  EXPECT_FALSE(game->RevivePanel->ActiveSelf());
  // 177 s stay just short of the challenge's 3 minutes and 4 more make 181, past the 180 s mark.
  // That run-out ends in the fail panel, with no second offer to revive.
  Seconds(177.0);
  EXPECT_FALSE(game->Fail_Panel->ActiveSelf());
  EXPECT_FALSE(game->CompletePanel->ActiveSelf());
  Seconds(4.0);
  EXPECT_TRUE(game->Fail_Panel->ActiveSelf());
  EXPECT_FALSE(game->CompletePanel->ActiveSelf());
  EXPECT_FALSE(game->RevivePanel->ActiveSelf());
}

TEST_F(ChallengeModeControllerTest, TheMissionDisplayNamesTheGoalAndFollowsTheCondition) {
  ChallengeModeController* controller = Play(2);
  ASSERT_NE(controller, nullptr);
  const std::string panel = "Canvas/GamePlayCanvas/ChallengePanel/";
  EXPECT_TRUE(Active(panel));
  EXPECT_EQ(Text(panel + "MissionText"), "Drive 3 minutes — fewer than 3 collisions");
  EXPECT_TRUE(Active(panel + "TimerText"));
  EXPECT_FALSE(Active(panel + "DistanceText"));
  // Minutes are padded to two digits and seconds are not, so zero reads 00:0.
  EXPECT_EQ(Text(panel + "TimerText/Value"), "00:0");
  EXPECT_EQ(Text(panel + "ConditionText"), "Collisions: 0 (3 fails)");
  game->CollisionAmountDone = 1;
  Steps(1);
  EXPECT_EQ(Text(panel + "ConditionText"), "Collisions: 1 (3 fails)");
  TearDown();

  Play(3);
  EXPECT_EQ(Text(panel + "MissionText"), "Drive 2 km — more than 3 overtakes");
  EXPECT_TRUE(Active(panel + "DistanceText"));
  EXPECT_FALSE(Active(panel + "TimerText"));
  EXPECT_EQ(Text(panel + "DistanceText/Value"), "0.0");
  // The condition names the first count that decides it: "more than 3" needs 4, whereas "fewer
  // than 3" fails at 3.
  EXPECT_EQ(Text(panel + "ConditionText"), "Overtakes: 0 (4 needed)");
  // The overtake counter rides on the bus's overtake trigger in free mode.
  ASSERT_NE(bus->OvertakeCollider, nullptr);
  EXPECT_TRUE(bus->OvertakeCollider->ActiveSelf());
  EXPECT_NE(bus->OvertakeCollider->GetComponent<OverTakeCounter>(), nullptr);
  TearDown();

  // Outside free mode there is no mission to show.
  Drive(2);
  EXPECT_FALSE(Active(panel));
}

TEST_F(ChallengeModeControllerTest, AChallengeNumberOutsideTheListPlaysTheNearestOne) {
  ChallengeModeController* controller = Play(42);
  ASSERT_NE(controller, nullptr);
  // The number is held to the ends of the list: 42 becomes 9 and 0 becomes 1.
  EXPECT_EQ(controller->currentMissionIndex, 9);
  TearDown();
  controller = Play(0);
  EXPECT_EQ(controller->currentMissionIndex, 1);
}

// The decision uses only two positions and two directions, so no scene is needed. The bus stands
// at the origin facing +z, which puts z = -12 behind it and z = 12 ahead. Being behind is not
// enough: the last case is at z = -1 but heads at right angles to the bus.
TEST(OverTakeCounterTest, OnlyAVehicleLeftBehindGoingTheSameWayIsOvertaken) {
  const glm::vec3 bus{0, 0, 0};
  const glm::vec3 north{0, 0, 1};
  const struct {
    const char* name;
    glm::vec3 position;
    glm::vec3 forward;
    bool overtaken;
  } cases[] = {
      {"left behind, same way", {-3.5f, 0, -12}, north, true},
      {"left behind, the other way", {-3.5f, 0, -12}, -north, false},
      {"pulling away ahead, same way", {-3.5f, 0, 12}, north, false},
      {"turned off sideways", {-12, 0, -1}, {-1, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OverTakeCounter::Overtaken(bus, north, c.position, c.forward), c.overtaken);
  }
}

TEST_F(ChallengeModeControllerTest, ARuleBreakCountsInEveryModeAndShowsItsNotice) {
  Drive(2);
  auto* watcher = Find("TrafficRules")->GetComponent<TrafficRuleWatcher>();
  ASSERT_NE(watcher, nullptr);
  // The 50 passed here is the limit the notice shows; the count goes up although mode 2 is not
  // free mode.
  watcher->Count(TrafficRule::Speeding, 50);
  EXPECT_EQ(game->trafficRulesBreakAmountDone, 1);
  EXPECT_TRUE(Active("Canvas/GamePlayCanvas/RuleNotice"));
  EXPECT_EQ(Text("Canvas/GamePlayCanvas/RuleNotice/Text"), "SPEEDING — LIMIT 50 km/h");
  Seconds(TrafficRuleWatcher::kNoticeSeconds + 0.1);
  EXPECT_FALSE(Active("Canvas/GamePlayCanvas/RuleNotice"));
}

} // namespace
} // namespace citybus

namespace citybus {
namespace {

// Unlike the settings panel test's helper this one has no slack, but the comparisons are strict,
// so boxes that only share an edge are apart. Both helpers can have the same name because each
// sits in its own file's unnamed namespace.
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(ChallengeModeControllerTest, TheMissionDisplayAndTheNoticeKeepClearOnEveryScreenShape) {
  const struct {
    const char* shape;
    glm::ivec2 screen;
  } screens[] = {{"16:9", {1920, 1080}}, {"4:3", {960, 720}}, {"19.5:9", {1560, 720}}};
  for (const auto& s : screens) {
    prefs->SetInt(SavedKeys::CurrentChallenge, 2);
    Drive(1, 0, s.screen);
    SceneObject* panel = Find("Canvas/GamePlayCanvas/ChallengePanel");
    SceneObject* notice = Find("Canvas/GamePlayCanvas/RuleNotice");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(notice, nullptr);
    // The notice and the countdown are forced on so that the crowded case is measured; hidden
    // objects are passed over in the loop below.
    notice->SetActive(true);
    game->CountDownTime->SetActive(true);
    for (int scheme = 0; scheme < 3; ++scheme) {
      SCOPED_TRACE(std::string(s.shape) + " scheme " + std::to_string(scheme));
      game->ChangeControls(scheme);
      const std::optional<UiRect> mine[] = {ui.ScreenRect(*panel), ui.ScreenRect(*notice)};
      ASSERT_TRUE(mine[0] && mine[1]);
      EXPECT_FALSE(Overlap(*mine[0], *mine[1]));
      // The minimap's corner: the top 360 pixels of the right-hand 360 (y counts up).
      const glm::vec2 top{static_cast<float>(s.screen.x), static_cast<float>(s.screen.y)};
      const UiRect corner{top - glm::vec2(360.0f), top};
      for (const auto& rect : mine) {
        EXPECT_GE(rect->min.x, 0.0f);
        EXPECT_GE(rect->min.y, 0.0f);
        EXPECT_LE(rect->max.x, static_cast<float>(s.screen.x));
        EXPECT_LE(rect->max.y, static_cast<float>(s.screen.y));
        EXPECT_FALSE(Overlap(*rect, corner));
      }
      for (SceneObject* object : game->GamePlayCanvas->Subtree()) {
        // The two panels' own contents lie inside them and would count as overlaps, so children of
        // both are skipped, and for the mission panel grandchildren too, such as the Value under
        // TimerText.
        if (!object->ActiveInHierarchy() || object == panel || object == notice ||
            object->Parent() == panel || object->Parent() == notice ||
            (object->Parent() != nullptr && object->Parent()->Parent() == panel)) {
          continue;
        }
        // Controls are known by their component, readouts only by name: a new or renamed readout
        // has to be added to this list to be checked.
        const bool control =
            object->GetComponent<Button>() != nullptr || object->GetComponent<SteeringWheel>();
        const std::string& name = object->Name();
        const bool readout = name == "SpeedPanel" || name == "CrashPanel" || name == "TimePanel" ||
                             name == "FuelBar" || name == "CountDownTime" || name == "Hint" ||
                             name == "HandTutorial";
        if (!control && !readout) {
          continue;
        }
        const std::optional<UiRect> rect = ui.ScreenRect(*object);
        ASSERT_TRUE(rect.has_value());
        for (const auto& own : mine) {
          EXPECT_FALSE(Overlap(*own, *rect)) << object->Path();
        }
      }
    }
    TearDown();
  }
}

} // namespace
} // namespace citybus

namespace citybus {
namespace {

// What a crossroads' car head over the line shows; a plain line has none.
enum class Head { None, Green, Yellow, RedAndYellow, Red };

// A signal line 12 m ahead of the bus across its road, holding traffic that travels the way
// `held` points. With a head, the line follows it as a crossroads' lines do (closed unless
// green).
void SignalAhead(Scene& scene, const Transform& bus, glm::vec3 held, bool red,
                 Head head = Head::None) {
  SceneObject& line = scene.CreateObject("TestLine_Signal");
  line.SetTag("Signal");
  // The line's up axis points against the traffic it holds. For held = (0, 0, 1), up is (0, 0, -1)
  // and right is (1, 0, 0).
  const glm::vec3 up = -glm::normalize(held);
  const glm::vec3 worldUp{0, 1, 0};
  const glm::vec3 right = glm::cross(up, worldUp);
  line.GetTransform().SetPosition(bus.Position() + bus.Forward() * 12.0f);
  // The columns put local x across the road, y along it and z upright, so the box below is 10
  // across, 3 along and 4 high. They make a true rotation only if the held direction is level,
  // since up must be at right angles to worldUp.
  line.GetTransform().SetRotation(glm::quat_cast(glm::mat3(right, up, worldUp)));
  line.AddComponent<BoxCollider>(glm::vec3(10.0f, 3.0f, 4.0f), glm::vec3(0.0f), true);
  auto& signal = line.AddComponent<TrafficSignal>();
  signal.IsRed = red;
  if (head == Head::None) {
    return;
  }
  auto& lamp = scene.CreateObject("TestLine_Head", &line).AddComponent<TLGraphicsControlMY>();
  lamp.greenOn = head == Head::Green;
  lamp.yellowOn = head == Head::Yellow || head == Head::RedAndYellow;
  lamp.redOn = head == Head::Red || head == Head::RedAndYellow;
  line.AddComponent<SignalLampLink>().lines.push_back({&lamp, &signal, nullptr});
}

TEST_F(ChallengeModeControllerTest, DrivingThroughASignalLineCountsOnlyARedOneItHolds) {
  const struct {
    const char* name;
    bool red;
    bool holdsTheBusWay;
    int breaks;
    Head head = Head::None;
  } cases[] = {{"red, holding the bus's way", true, true, 1},
               {"green, holding the bus's way", false, true, 0},
               {"red, holding the other way", true, false, 0},
               // A crossroads closes its line on yellow too; passing on yellow is no red passed.
               {"a crossroads on yellow", true, true, 0, Head::Yellow},
               {"a crossroads on red and yellow", true, true, 1, Head::RedAndYellow},
               {"a crossroads on red", true, true, 1, Head::Red},
               {"a crossroads on green", false, true, 0, Head::Green}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drive(2);
    const Transform& pose = bus->Object().GetTransform();
    SignalAhead(*engine->Scenes().ActiveScene(), pose,
                c.holdsTheBusWay ? pose.Forward() : -pose.Forward(), c.red, c.head);
    auto* watcher = Find("TrafficRules")->GetComponent<TrafficRuleWatcher>();
    ASSERT_NE(watcher, nullptr);
    // The line was added after the drive began, so the watcher has to gather its lines again to
    // know about it.
    watcher->FindLines();
    // A copy, since pose is a reference and moves along with the bus.
    const glm::vec3 start = pose.Position();
    game->Accelerate = true;
    Seconds(5.0);
    game->Accelerate = false;
    // The line stands 12 m ahead, so more than 16 m of travel means the bus has crossed it.
    // Without this check the cases that expect no break would pass for a bus that never arrived.
    ASSERT_GT(glm::length(pose.Position() - start), 16.0f) << "the bus did not pass the line";
    EXPECT_EQ(game->trafficRulesBreakAmountDone, c.breaks);
    if (c.breaks > 0) {
      EXPECT_EQ(Text("Canvas/GamePlayCanvas/RuleNotice/Text"), "RED LIGHT PASSED");
    }
    TearDown();
  }
}

} // namespace
} // namespace citybus
