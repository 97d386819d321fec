#pragma once

#include "modes/Levels.h"
#include "platform/core/Behaviour.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace citybus {

class Button;
class Label;
class Slider;
class SimpleCarController;
class SteeringWheel;
class Transform;

// The driving scene's controller: the level's clock, collisions, pause, fail, revive and finish
// and every way out of the level (GamePlay.cpp); the rewards of the result panels and the
// drive's ad chances (GamePlayRewards.cpp); the driver's controls, the camera switch and the
// station stop (GamePlayControls.cpp). The bus reads the control flags in every physics step.
class GamePlay : public Behaviour {
public:
  enum class GameControl { Paddle = 0, Steering = 1, Tilt = 2 };

  static inline GamePlay* instance = nullptr;

  static constexpr int kDrivingScene = 2;
  static constexpr int kMenuScene = 1;
  static constexpr int kReviveSeconds = 180;
  static constexpr int kLongRouteSeconds = 600;
  static constexpr float kOpenGateDelay = 0.4f;
  static constexpr float kStopNoticeSeconds = 3.0f;
  static constexpr int kSpeedRefreshFrames = 30;

  // The level.
  int mode = 0;     // 0 long route, 1 free mode, 2 pick and drop
  int weatherG = 0; // 0 day, 1 night, 2 snow
  int level = 0;    // pick-and-drop row (level entry - 1)
  int time = 0;     // seconds left on the level clock
  int LevelTime = 0;
  int CollisionAmountAllowed = 0;
  int CollisionAmountDone = 0;
  int OverTakeAmountDone = 0;
  int trafficRulesBreakAmountDone = 0;
  bool CanCollide = true;
  int OnceSpawn = 0;
  int ReviveChancetoSpawn = 1;
  // The pick-and-drop level table (row i is level entry i + 1).
  std::vector<Levels> LevelsData;

  // Labels and panels of the HUD canvas.
  Label* TimeDisplay = nullptr;
  Label* Crash = nullptr;
  Label* CompletePaneLTitle = nullptr;
  Label* CurrentWeather = nullptr;
  Label* NextWeather = nullptr;
  SceneObject* CompletePanel = nullptr;
  SceneObject* Fail_Panel = nullptr;
  SceneObject* RevivePanel = nullptr;
  SceneObject* SkipCongratesPanel = nullptr;
  SceneObject* CompleteCongratesPanel = nullptr;
  SceneObject* WeatherLevelsPanel = nullptr;
  SceneObject* SelectControllerPanel = nullptr;
  SceneObject* CountDownTime = nullptr;
  SceneObject* NoTouchPanel = nullptr;
  SceneObject* Loading = nullptr;
  SceneObject* PausePanel = nullptr;
  Label* TextMore_ = nullptr; // the complete panel's earnings total
  SceneObject* TripReward_ = nullptr;
  SceneObject* ParkingReward_ = nullptr;
  SceneObject* _challengeReward = nullptr;
  Slider* FuelBar = nullptr;
  citybus::Button* Fail_Next_btn = nullptr;
  citybus::Button* Fail_Skip_btn = nullptr;
  citybus::Button* DoubleCash_btn = nullptr;
  // The remaining-time label and the revive countdown, for the display helpers.
  Label* TimeRemaining = nullptr;
  Label* ReviveCounter = nullptr;
  // The stop-grade notice and the complete panel's list of station grades.
  Label* StopNotice = nullptr;
  Label* StationGrades = nullptr;
  std::vector<std::string> stationGrades;
  // What the mode controllers hand in: the route controller takes each station stop
  // (BusStationReached), the challenge controller the reward of the challenge being played.
  std::function<void()> busStationReached;
  // The station the route asks for next (none outside pick and drop, or once the route is
  // served): the arrow, the screen marker and the minimap point to it.
  Transform* nextStation = nullptr;
  int ChallengeReward = 0;
  // The traffic pool's spawns per trigger, set when the pool is in the scene.
  std::function<void(int)> setSpawnsOnTrigger;

  // The driver's controls.
  SceneObject* GamePlayCanvas = nullptr;
  Label* Speed_txt = nullptr;
  float steerSense = 1.0f; // steering sensitivity, 0 to 1
  int TrafficDensity = 1;  // traffic level of the drive: 1 low, 2 medium, 3 high
  std::vector<SceneObject*> PauseOn;
  SimpleCarController* _currentCar = nullptr;
  bool Accelerate = false;
  bool Brake = false;
  bool Left = false;
  bool Right = false;
  int Direction = 1; // 1 forward, -1 reverse
  std::array<SceneObject*, 3> ControlUI{};
  GameControl AssignedControl = GameControl::Paddle;
  SceneObject* MainCam = nullptr;
  SceneObject* OrbitCam = nullptr;
  SceneObject* handTutorial = nullptr;
  citybus::Button* Tilt_button = nullptr;
  citybus::Button* Steer_button = nullptr;
  citybus::Button* Paddle_button = nullptr;
  citybus::Button* Forward_button = nullptr;
  citybus::Button* Backward_button = nullptr;
  int camIndex = 0; // 0 orbit, 1 follow, 2 interior
  // The on-screen wheel of the steering-wheel scheme; its angle steers the bus.
  SteeringWheel* steeringWheel = nullptr;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Level flow.
  void Pause();
  void Resume();
  void PauseEvent();
  void ResumeEvent();
  void FinishLevel();
  void CrashOccur();
  void LevelTimeDisplay();
  void HideRevivefunction();
  void Next();
  void Restart();
  void MainMenu();
  void PausePanelMainMenu();
  void ChallangeMenu();
  void hideNextButton();
  void OpenGate();
  // A failure of the level (clock, collisions, challenge): the revive offer while revives
  // remain, else the fail panel. Nothing happens once an end panel shows.
  void LevelFailed();
  bool EndPanelShowing() const;
  // The pause panel over a running drive (Escape, a lost focus); false when there is nothing
  // to pause: an end panel shows, a scene is loading or the drive stands still already.
  bool ShowPausePanel();
  // The stop just graded, for the notice and the complete panel.
  void ShowStopGrade(const std::string& grade, float offsetMetres);
  // Each served station's grade on the complete panel.
  void ShowStationGrades();
  void SaveAudioSettings();

  // Rewards.
  void TakeReward_Revive();
  void TakeReward_DoubleCash();
  void Challange_TakeReward_DoubleCash();
  void TakeReward_SkipLevel();
  void Next_Weather_Continue();
  void RateUsFtn(int amount);

  // Ads.
  void PriorityAd();
  void WatchRewardedVideo();
  void WatchRewardedForDoubleCash();
  void WatchRewardedForSkipLevel();
  void ResetAdsforRewarded();
  void OpenPromoGame(int k);

  // Driver controls.
  void ToogleAccelerate(bool flag);
  void ToogleBrake(bool flag);
  void Toogleft(bool flag);
  void ToogleRight(bool flag);
  void ChangeDirection();
  void ChangeControls(int val);
  void Button();
  void Steering();
  void Tilt();
  void hideHand();
  void ToggleHorn(bool flag);
  void ToggleLeftIndicator();
  void ToggleRightIndicator();
  void ToggleDoubleIndicator();
  void ToggleHeadLights();
  void ChangeCamera();
  void OpenDoors();
  void EnablePickCam();
  void DisablePickCam();
  // A station stop under way with no panel over it: the camera control then switches between
  // the station camera and the follow view, and the choice holds for the level's later stops.
  bool AtStationStop() const;
  bool StationFollowView() const { return stationFollow_; }
  void ButtonSoundClick();

  // The level entry of the weather being played, from its level key (1 when absent), and that
  // key's name.
  int CurrentLevelEntry() const;
  static const char* LevelKey(int weather);
  bool IsHeadLights() const { return isHeadLights; }
  bool IsLeftIndicatorOn() const { return IsLeftIndicator; }
  bool IsRightIndicatorOn() const { return IsRightIndicator; }
  bool IsDoubleIndicatorOn() const { return IsDoubleIndicator; }

private:
  void SetUpMode();
  void SetUpPickAndDrop();
  Routine LevelClock();
  void TimeOut();
  void ShowFailPanel();
  void SendFailEvent();
  void LoadScene(int buildIndex);
  // The engine and the ambience off, before a way out of the drive.
  void SilenceDrive();
  // Back to the menu behind the loading overlay, opening the list cameFrom names.
  void LeaveForMenu(int cameFrom);
  void EngineOff();
  void ShowPauseOn(bool shown);
  void SwitchControl();
  void MarkScheme(citybus::Button* chosen);
  void RefreshSpeed();
  void ApplyFog();
  void HideStopNotice();
  void ShowStationView();
  void ApplyDrivingView();
  void SkipLevelUnlock();
  void WireRewards();
  void UnwireRewards();

  int Control_Index = 0; // the scheme index to apply
  int direction_temp = 1;
  bool IsLeftIndicator = false;
  bool IsRightIndicator = false;
  bool IsDoubleIndicator = false;
  bool isHeadLights = false;
  int updatetimer = 0;
  RoutineId clock_ = 0;
  bool clockRunning_ = false;
  // One grant of each level-end reward per level end.
  bool doubleCashGranted_ = false;
  bool skipGranted_ = false;
  bool stationStop_ = false;
  // The follow view chosen for station stops, and shown at the one under way.
  bool stationFollow_ = false;
  bool followAtStop_ = false;
};

} // namespace citybus
