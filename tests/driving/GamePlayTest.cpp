// The driving scene in-process: the level set-up per mode, the level clock, rewards, ad
// cadence, the driver's controls and the bus's world events.
#include "boot/SavedKeys.h"
#include "driving/DrivingFixture.h"
#include "driving/DrivingTestWorld.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::DrivingFixture;

class GamePlayTest : public DrivingFixture {};

// Gives the distance over the ground in x and z. Height is left out, so a bus standing above or
// below its pose's y still counts as on it.
float Near(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

TEST_F(GamePlayTest, EachModeStartsInItsWorldOnItsPose) {
  struct Case {
    int mode;
    int weather;
    bool city;
    glm::vec3 pose;
    int traffic;
  };
  // Only mode 0 runs on the highway. Mode 1 is listed under two weathers because its traffic
  // differs between them: 20 under weather 2 and 15 under weather 1.
  const Case cases[] = {{0, 0, false, DrivingTestWorld::kHighwayStart, 10},
                        {1, 2, true, DrivingTestWorld::kFreeRunStart, 20},
                        {1, 1, true, DrivingTestWorld::kFreeRunStart, 15},
                        {2, 0, true, DrivingTestWorld::kStationStart, 10},
                        {4, 0, true, glm::vec3(0.0f), 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " weather " + std::to_string(c.weather));
    Drive(c.mode, c.weather);
    EXPECT_EQ(Active("City"), c.city);
    EXPECT_EQ(Active("Highway"), !c.city);
    EXPECT_LT(Near(bus->GetTransform().Position(), c.pose), 0.05f);
    EXPECT_EQ(LevelInitializer::Instance->TrafficInPool, c.traffic);
    // Every level starts in the follow view.
    EXPECT_EQ(game->camIndex, 1);
    // Of the modes tried, only mode 1 has the bus's overtaking collider switched on.
    EXPECT_EQ(bus->OvertakeCollider->ActiveSelf(), c.mode == 1);
    // Ends this case's game so that the next Drive starts a new one. The framework calls TearDown
    // again after the test, so it has to bear a second call.
    TearDown();
  }
}

// Each weather reads its own saved entry. Entries count from one and poses from zero, so entry 5
// stands on pose 4, while entry 16 would give 15 and is held at 14, the last row.
TEST_F(GamePlayTest, PickAndDropPosesFollowTheWeathersEntriesAndClampPastTheTable) {
  const struct {
    int weather;
    const char* key;
    int entry;
    int pose;
  } cases[] = {{1, SavedKeys::PD_CurrentLevel_N, 5, 4},
               {0, SavedKeys::PD_CurrentLevel, 16, 14},
               {2, SavedKeys::PD_CurrentLevel_S, 6, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    prefs = PreferenceStore::InMemory();
    prefs->SetInt(c.key, c.entry);
    // Listening starts before Drive because the message about the entry comes while the level is
    // being set up.
    testing::LogCapture log("driving");
    Drive(2, c.weather);
    const SceneObject* pose = LevelInitializer::Instance->LevelsPositions[c.pose];
    EXPECT_LT(Near(bus->GetTransform().Position(), pose->GetTransform().Position()), 0.05f);
    if (c.entry > 15) {
      // The clock plays the last row of the table and says so.
      EXPECT_EQ(game->level, 14);
      EXPECT_EQ(game->LevelTime, game->LevelsData[14].LevelTime);
      EXPECT_TRUE(log.Reported("level entry 16 is not in the table"));
    }
    TearDown();
  }
}

// Index 9 falls back to bus 0. Door states are named from one, so bus 0 must have the state
// opendoor1; the index and the animator have to agree or the doors would not open.
TEST_F(GamePlayTest, ASavedBusBeyondTheGarageDrivesBusZeroAsTheGarageShowsIt) {
  prefs->SetInt(SavedKeys::SelectedVehicle, 9);
  testing::LogCapture log("garage");
  Drive(2);
  EXPECT_TRUE(log.Reported("saved bus 9 is not in the list"));
  EXPECT_EQ(bus->CarIndex, 0);
  EXPECT_TRUE(bus->DoorAnimator->HasState("opendoor" + std::to_string(bus->CarIndex + 1)));
}

// LevelTimeDisplay takes a second off before it writes the clock, so a time of 61 shows 01:00 and
// 10 shows 00:09.
TEST_F(GamePlayTest, TheClockShowsMinutesAndSecondsAndTheLastTenSeconds) {
  Drive(0);
  EXPECT_EQ(Clock(), "09:59");
  EXPECT_EQ(game->CollisionAmountAllowed, 10);
  // The hurry marker is on at 9 seconds left. The minutes get a leading zero even when they have
  // two digits, so 600 seconds left read 010:00.
  const struct {
    int time;
    const char* label;
    bool hurry;
  } cases[] = {{61, "01:00", false}, {10, "00:09", true}, {601, "010:00", false}};
  for (const auto& c : cases) {
    game->time = c.time;
    game->LevelTimeDisplay();
    EXPECT_EQ(Clock(), c.label);
    EXPECT_EQ(game->CountDownTime->ActiveSelf(), c.hurry) << c.label;
  }
  game->time = 2;
  game->LevelTimeDisplay();
  EXPECT_EQ(Clock(), "00:01");
  // The call above left one second. The clock's own next tick uses it up, hides the hurry marker
  // and offers the revive; 1.1 seconds leave a little room for that tick.
  Seconds(1.1);
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_FALSE(game->CountDownTime->ActiveSelf());
  EXPECT_TRUE(game->RevivePanel->ActiveSelf());
}

TEST_F(GamePlayTest, RevivesAddThreeMinutesAndForgiveOneCollision) {
  Drive(0);
  // After a time-out the clock starts again at once.
  game->time = 1;
  // A time of 1 counts as run out: the revive sets 180 and does not add to it, or the result would
  // be 181.
  game->TakeReward_Revive();
  EXPECT_EQ(game->time, 180);
  EXPECT_EQ(Clock(), "03:00");
  // Just over one second, enough for a single tick and too short for two.
  Seconds(1.02);
  EXPECT_EQ(Clock(), "02:59");
  // A running clock just goes on from more.
  game->time = 45;
  // With 45 seconds left the revive adds its 180 to make 225, and one of the three collisions is
  // taken back.
  game->CollisionAmountDone = 3;
  game->TakeReward_Revive();
  EXPECT_EQ(game->time, 225);
  EXPECT_EQ(game->CollisionAmountDone, 2);
  EXPECT_EQ(game->Crash->text, "2/10");
  Seconds(1.02);
  EXPECT_EQ(Clock(), "03:44");
  // With no collision to forgive the count stays at zero and does not go negative, yet the revive
  // is still counted: OnceSpawn reaches 3.
  game->CollisionAmountDone = 0;
  game->TakeReward_Revive();
  EXPECT_EQ(game->CollisionAmountDone, 0);
  EXPECT_EQ(game->OnceSpawn, 3);
}

// The second call stands for a repeated tap: the failure must be reported to analytics once, not
// once per call.
TEST_F(GamePlayTest, DecliningTheReviveFailsOnceAndALateTimeOutChangesNothing) {
  Drive(0);
  game->RevivePanel->SetActive(true);
  game->HideRevivefunction();
  game->HideRevivefunction();
  EXPECT_TRUE(game->Fail_Panel->ActiveSelf());
  EXPECT_FALSE(game->GamePlayCanvas->ActiveSelf());
  int fails = 0;
  for (const AnalyticsEvent& event : analytics.Events()) {
    fails += event.kind == "level_fail" ? 1 : 0;
  }
  EXPECT_EQ(fails, 1);
  // A tick that reaches zero after the failure still writes 00:00, but must not bring the revive
  // offer up over the fail panel.
  game->time = 1;
  game->LevelTimeDisplay();
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_FALSE(game->RevivePanel->ActiveSelf());
}

// The pedal and the left control are held going into the pause. Resume lets go of both, so the bus
// does not drive off on input from before it.
TEST_F(GamePlayTest, PauseFreezesTheClockAndResumeClearsThePedals) {
  Drive(0);
  game->ToogleAccelerate(true);
  game->Toogleft(true);
  game->PausePanel->SetActive(true);
  game->Pause();
  const std::string frozen = Clock();
  // Three seconds of frames pass with the clock text unchanged, so the countdown follows the
  // game's scaled time.
  Seconds(3);
  EXPECT_EQ(Clock(), frozen);
  EXPECT_FALSE(game->GamePlayCanvas->ActiveSelf());
  game->Resume();
  EXPECT_FALSE(game->Accelerate);
  EXPECT_FALSE(game->Left);
  EXPECT_TRUE(game->GamePlayCanvas->ActiveSelf());
  EXPECT_FALSE(game->PausePanel->ActiveSelf());
  Seconds(1.02);
  EXPECT_NE(Clock(), frozen);
}

TEST_F(GamePlayTest, ALostFocusPausesARunningDriveOnly) {
  Drive(0);
  engine->SetApplicationPaused(true);
  // Getting the focus back does not resume the drive: the panel stays up and time stands still
  // until Resume.
  engine->SetApplicationPaused(false);
  EXPECT_TRUE(game->PausePanel->ActiveSelf());
  EXPECT_EQ(engine->GetClock().TimeScale(), 0.0f);
  game->Resume();
  // Over an end panel there is nothing to pause.
  game->Fail_Panel->SetActive(true);
  // With the fail panel up, losing the focus neither opens the pause panel nor stops time.
  engine->SetApplicationPaused(true);
  EXPECT_FALSE(game->PausePanel->ActiveSelf());
  EXPECT_EQ(engine->GetClock().TimeScale(), 1.0f);
}

// Night's entries begin at 5, so entry 7 is night level 3. It equals the counter, which goes up to
// 4; the second call must not take it to 5.
TEST_F(GamePlayTest, SkippingALevelRaisesItsWeathersCounterOnce) {
  prefs->SetInt(SavedKeys::PD_CurrentLevel_N, 7);
  prefs->SetInt(SavedKeys::LevelsUnlocked_night, 3);
  Drive(2, 1);
  game->TakeReward_SkipLevel();
  game->TakeReward_SkipLevel();
  EXPECT_EQ(prefs->GetInt(SavedKeys::LevelsUnlocked_night), 4);
  EXPECT_TRUE(game->SkipCongratesPanel->ActiveSelf());
  EXPECT_TRUE(game->Fail_Next_btn->Object().ActiveSelf());
  EXPECT_FALSE(game->Fail_Skip_btn->Object().ActiveSelf());
}

// Entry 7 is again night level 3, but the counter already stands at 5. Skipping an old level must
// neither raise nor lower it.
TEST_F(GamePlayTest, SkippingBelowTheCounterLeavesIt) {
  prefs->SetInt(SavedKeys::PD_CurrentLevel_N, 7);
  prefs->SetInt(SavedKeys::LevelsUnlocked_night, 5);
  Drive(2, 1);
  game->TakeReward_SkipLevel();
  EXPECT_EQ(prefs->GetInt(SavedKeys::LevelsUnlocked_night), 5);
}

// Reward index 2 leads to the doubled challenge reward. The 300 is added once to the 500 saved
// coins, giving 800, and the label shows twice the reward, 600; the second grant adds nothing.
TEST_F(GamePlayTest, TheChallengesDoubleRewardIsGrantedOncePerLevelEnd) {
  prefs->SetInt(SavedKeys::Coins, 500);
  Drive(1);
  game->ChallengeReward = 300;
  AdsManager::Instance->rewardedindex = 2;
  AdsManager::Instance->GiveReward();
  AdsManager::Instance->GiveReward();
  EXPECT_EQ(prefs->GetInt(SavedKeys::Coins), 800);
  EXPECT_EQ(game->TextMore_->text, "600");
}

// The choice is saved as well as set in the ads manager, because the driving scene is loaded
// afresh and night must open at entry 5, its first. The touch-blocking panel is up meanwhile.
TEST_F(GamePlayTest, NextWeatherContinueOpensNightAtItsFirstEntry) {
  Drive(2);
  game->Next_Weather_Continue();
  EXPECT_EQ(AdsManager::Instance->Weather, 1);
  EXPECT_EQ(prefs->GetInt(SavedKeys::PD_CurrentLevel_N), 5);
  EXPECT_EQ(prefs->GetInt(SavedKeys::NightWeather), 1);
  EXPECT_TRUE(game->NoTouchPanel->ActiveSelf());
  ASSERT_TRUE(RunUntilScene(2));
}

TEST_F(GamePlayTest, PickAndDropLevelEndsShowAnAdAtTheSecondAndSixth) {
  Drive(2);
  // With no delay and the ad clock moved on, readiness does not decide which ends show an ad; only
  // the counter does.
  ads.SetInterstitialDelay(0.0);
  ads.Advance(1.0);
  std::vector<int> shown;
  for (int end = 1; end <= 6; ++end) {
    const int before = ads.InterstitialsShown();
    game->PriorityAd();
    if (ads.InterstitialsShown() > before) {
      shown.push_back(end);
      // The ad is closed and the ad clock moved on before the next end, so that one shown ad does
      // not stand in the way of a later one.
      ads.CloseInterstitial();
      ads.Advance(1.0);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 6}));
  // The counter starts at 1 and each of the six ends adds one, whether or not it showed an ad.
  EXPECT_EQ(prefs->GetInt(SavedKeys::AdsCounter), 7);
}

// The value 1 is the counter's starting value: a level end in mode 0 does not move the cadence
// that mode 2 uses.
TEST_F(GamePlayTest, LongRouteLevelEndsLeaveTheAdCounter) {
  Drive(0);
  game->PriorityAd();
  EXPECT_EQ(prefs->GetInt(SavedKeys::AdsCounter), 1);
}

TEST_F(GamePlayTest, ASchemeChoiceShowsOnlyItsControlsAndOtherIndexesMeanTilt) {
  Drive(2);
  game->ChangeControls(1);
  EXPECT_EQ(prefs->GetInt(SavedKeys::ControlIndex), 1);
  EXPECT_TRUE(Active("Canvas/GamePlayCanvas/Wheel"));
  EXPECT_FALSE(Active("Canvas/GamePlayCanvas/Paddles"));
  // The button of the scheme in force cannot be pressed, while the others can.
  EXPECT_FALSE(game->Steer_button->Interactable());
  EXPECT_TRUE(game->Paddle_button->Interactable());
  // An index outside the three schemes is saved as 2, not as the 7 passed in, so the next read
  // finds a valid scheme.
  game->ChangeControls(7);
  EXPECT_EQ(prefs->GetInt(SavedKeys::ControlIndex), 2);
  EXPECT_EQ(game->AssignedControl, GamePlay::GameControl::Tilt);
  EXPECT_TRUE(Active("Canvas/GamePlayCanvas/TiltHint"));
}

// Direction is 1 forwards and -1 in reverse. Sound, lights and the selector's two pictures must
// change together with it, and all must come back on the second call.
TEST_F(GamePlayTest, TheSelectorSwitchesReverseWithItsSoundAndLights) {
  Drive(2);
  AudioManager& audio = *AudioManager::instance;
  game->ChangeDirection();
  EXPECT_EQ(game->Direction, -1);
  EXPECT_TRUE(audio.Reverse->IsPlaying());
  EXPECT_TRUE(bus->ReverseLights->ActiveSelf());
  EXPECT_TRUE(game->Backward_button->Object().ActiveSelf());
  EXPECT_FALSE(game->Forward_button->Object().ActiveSelf());
  game->ChangeDirection();
  EXPECT_EQ(game->Direction, 1);
  EXPECT_FALSE(audio.Reverse->IsPlaying());
  EXPECT_FALSE(bus->ReverseLights->ActiveSelf());
  EXPECT_FALSE(game->Backward_button->Object().ActiveSelf());
}

TEST_F(GamePlayTest, IndicatorsAndHazardTakeTurnsWithTheTicking) {
  Drive(2);
  AudioManager& audio = *AudioManager::instance;
  game->ToggleLeftIndicator();
  EXPECT_TRUE(bus->LeftLights->ActiveSelf());
  EXPECT_FALSE(bus->RightLights->ActiveSelf());
  EXPECT_TRUE(audio.IndicatorSound->IsPlaying());
  // The hazard lights take over from the left indicator: its flag goes off while both sides light,
  // and the ticking carries on without a gap.
  game->ToggleDoubleIndicator();
  EXPECT_TRUE(bus->LeftLights->ActiveSelf());
  EXPECT_TRUE(bus->RightLights->ActiveSelf());
  EXPECT_TRUE(game->IsDoubleIndicatorOn());
  EXPECT_FALSE(game->IsLeftIndicatorOn());
  EXPECT_TRUE(audio.IndicatorSound->IsPlaying());
  // Switching the hazard off leaves both sides dark; the left indicator it replaced does not come
  // back.
  game->ToggleDoubleIndicator();
  EXPECT_FALSE(bus->LeftLights->ActiveSelf());
  EXPECT_FALSE(bus->RightLights->ActiveSelf());
  EXPECT_FALSE(audio.IndicatorSound->IsPlaying());
  game->ToggleHeadLights();
  EXPECT_TRUE(bus->HeadLights->ActiveSelf());
}

// The index runs 1, 2, 0 and back to 1: follow, interior, orbit, follow. Each change has to switch
// off the previous view's camera, and the ambient and engine sounds follow whether the view is
// inside or outside.
TEST_F(GamePlayTest, TheCameraCyclesInteriorOrbitFollowWithTheMatchingSounds) {
  Drive(2);
  AudioManager& audio = *AudioManager::instance;
  const auto enabled = [](SceneObject* object) {
    return object->GetComponentInChildren<Camera>(true)->enabled;
  };
  EXPECT_TRUE(audio.Ambient->IsPlaying());
  game->ChangeCamera();
  EXPECT_EQ(game->camIndex, 2);
  EXPECT_TRUE(bus->HoodCam->ActiveSelf());
  EXPECT_FALSE(enabled(game->MainCam));
  EXPECT_TRUE(audio.InternalAmbient->IsPlaying());
  EXPECT_FALSE(audio.Ambient->IsPlaying());
  EXPECT_TRUE(audio.EngineInternalSound->IsPlaying());
  // Inside the bus the horn plays at a fifth of the bus volume; outside, as checked below, at
  // half.
  EXPECT_FLOAT_EQ(audio.HornSound->volume, audio.BusVol * 0.2f);
  game->ChangeCamera();
  EXPECT_EQ(game->camIndex, 0);
  EXPECT_FALSE(bus->HoodCam->ActiveSelf());
  EXPECT_TRUE(enabled(game->OrbitCam));
  EXPECT_TRUE(audio.Ambient->IsPlaying());
  EXPECT_TRUE(audio.EngineSound->IsPlaying());
  EXPECT_FLOAT_EQ(audio.HornSound->volume, audio.BusVol * 0.5f);
  game->ChangeCamera();
  EXPECT_EQ(game->camIndex, 1);
  EXPECT_TRUE(enabled(game->MainCam));
  EXPECT_FALSE(enabled(game->OrbitCam));
}

TEST_F(GamePlayTest, TheSpeedReadOutShowsTwiceTheSpeedEveryThirtiethFrame) {
  Drive(2);
  // Frozen, so no physics step changes the speed under the read-out.
  engine->GetClock().SetTimeScale(0.0f);
  bus->CurrentSpeed = 37.6f;
  // Any thirty frames in a row hold one refresh, wherever the frame count stands. Twice 37.6 is
  // 75.2, shown as 75.
  Steps(30);
  EXPECT_EQ(game->Speed_txt->text, "75");
}

TEST_F(GamePlayTest, SavingTheDrivesSettingsSetsTheSpawnsPerTrigger) {
  Drive(2);
  int spawns = -1;
  game->setSpawnsOnTrigger = [&spawns](int n) { spawns = n; };
  // Density 0 gives the same 18 spawns as density 3, yet it is saved as 0. The first pair names
  // its type so that the others can be plain braces.
  for (const auto& [density, expected] : {std::pair{3, 18}, {1, 2}, {2, 4}, {0, 18}}) {
    game->TrafficDensity = density;
    game->SaveAudioSettings();
    EXPECT_EQ(spawns, expected) << density;
    EXPECT_EQ(prefs->GetInt(SavedKeys::Traffic), density);
  }
}

// The larger of the two offsets decides, and each limit belongs to the better grade: up to 0.5 is
// perfect, 1.5 good, 2.5 average. An offset of 1.5 on both axes is still good although the
// straight distance is about 2.1.
TEST_F(GamePlayTest, StopGradesFollowTheOffsetsAlongEachAxis) {
  const struct {
    glm::vec3 bus;
    SimpleCarController::StopGrade grade;
  } cases[] = {{{0.4f, 0, 0.5f}, SimpleCarController::StopGrade::Perfect},
               {{0.6f, 0, 0.2f}, SimpleCarController::StopGrade::Good},
               {{-1.5f, 0, 1.5f}, SimpleCarController::StopGrade::Good},
               {{2.5f, 0, 0.0f}, SimpleCarController::StopGrade::Average},
               {{3.0f, 0, 0.0f}, SimpleCarController::StopGrade::None},
               {{0.0f, 0, -2.6f}, SimpleCarController::StopGrade::None}};
  for (const auto& c : cases) {
    // The station stands away from the origin, so a grade taken from the bus's position alone
    // would fail.
    EXPECT_EQ(SimpleCarController::GradeStop({10, 0, 20}, glm::vec3(10, 0, 20) + c.bus), c.grade)
        << c.bus.x << ", " << c.bus.z;
  }
}

// Entry 14 is night level 10, as night begins at entry 5. It equals the counter, which moves to
// 11, and this level's finish also opens the snow weather and shows the panel naming both routes.
TEST_F(GamePlayTest, FinishingNightTenOpensSnowAndNamesTheRoutes) {
  prefs->SetInt(SavedKeys::PD_CurrentLevel_N, 14);
  prefs->SetInt(SavedKeys::LevelsUnlocked_night, 10);
  Drive(2, 1);
  game->FinishLevel();
  EXPECT_EQ(prefs->GetInt(SavedKeys::LevelsUnlocked_night), 11);
  EXPECT_EQ(prefs->GetInt(SavedKeys::SnowWeather), 1);
  EXPECT_TRUE(game->WeatherLevelsPanel->ActiveSelf());
  EXPECT_EQ(game->CurrentWeather->text, "modern city routes");
  EXPECT_EQ(game->NextWeather->text, "snowy city routes");
  EXPECT_TRUE(game->CompletePanel->ActiveSelf());
  // Time stands still once the level is complete.
  EXPECT_EQ(engine->GetClock().TimeScale(), 0.0f);
}

// Day level 3 lies below the counter's 7, so neither the counter nor a new weather changes. With
// no stop made, the grades text says so instead of staying blank.
TEST_F(GamePlayTest, FinishingALowerDayLevelUnlocksNothing) {
  prefs->SetInt(SavedKeys::PD_CurrentLevel, 3);
  prefs->SetInt(SavedKeys::LevelsUnlocked_s, 7);
  Drive(2);
  game->FinishLevel();
  EXPECT_EQ(prefs->GetInt(SavedKeys::LevelsUnlocked_s), 7);
  EXPECT_FALSE(game->WeatherLevelsPanel->ActiveSelf());
  EXPECT_EQ(game->CompletePaneLTitle->text, "LEVEL COMPLETE");
  EXPECT_EQ(game->StationGrades->text, "No stations served");
}

TEST_F(GamePlayTest, AStationStopKneelsOpensTheDoorsAndHandsOverAfterFourTenths) {
  Drive(2);
  int handed = 0;
  // Stands in for the hand-over to the passengers and counts its calls, as it must come once per
  // stop.
  game->busStationReached = [&handed] { ++handed; };
  SceneObject* station = Find("City/Stations/BusStation1");
  ASSERT_NE(station, nullptr);
  // Stand the bus in the bay and let the station see it.
  bus->GetTransform().SetPosition(station->GetTransform().Position() + glm::vec3(0.3f, 0, 1.0f));
  Steps(10);
  // The served station can no longer be found by its path, so the test reads nothing through the
  // station pointer after this.
  EXPECT_EQ(Find("City/Stations/BusStation1"), nullptr);
  EXPECT_TRUE(bus->isBusSit);
  EXPECT_TRUE(bus->r_body->isKinematic);
  EXPECT_EQ(bus->DoorAnimator->CurrentState(), "opendoor1");
  EXPECT_FALSE(game->GamePlayCanvas->ActiveSelf());
  EXPECT_FALSE(game->MainCam->ActiveSelf());
  EXPECT_TRUE(bus->PickCams[static_cast<std::size_t>(bus->pickCamindex)]->Object().ActiveSelf());
  // The bus stands 0.3 off in x and 1.0 in z. The larger is over 0.5 but within 1.5, hence a good
  // stop.
  EXPECT_EQ(game->stationGrades, (std::vector<std::string>{"GOOD STOP \u2014 1.0 m"}));
  // Long enough to pass the four tenths of a second before the hand-over.
  Seconds(0.5);
  EXPECT_EQ(handed, 1);
  // The way out of a stop: the doors are closed first, then the station camera is dropped. After
  // both the bus moves under physics again and the controls and main camera are back.
  bus->CloseDoors();
  game->DisablePickCam();
  EXPECT_FALSE(bus->isBusSit);
  EXPECT_FALSE(bus->r_body->isKinematic);
  EXPECT_TRUE(game->GamePlayCanvas->ActiveSelf());
  EXPECT_TRUE(game->MainCam->ActiveSelf());
}

} // namespace
} // namespace citybus
