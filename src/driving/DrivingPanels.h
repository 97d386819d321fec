#pragma once

namespace citybus {

class GamePlay;
class Scene;
class SceneObject;

// The driving scene's panels on its canvas, each a card centred over a dimmed screen, hidden
// until the level flow shows it:
//
//   Canvas/StopNotice                      the grade of the last station stop
//   Canvas/PausePanel/Card                 Resume, Restart, Settings, Menu, Keys
//   Canvas/SettingUIPanel                  the menu's settings panel
//   Canvas/CompletePanel/Card              Title, TripReward, ParkingReward, ChallengeReward,
//                                          TextMore, StationGrades, Next, DoubleCash, Menu
//   Canvas/Fail_Panel/Card                 Skip, Next, Restart, Menu
//   Canvas/RevivePanel/Card                Counter, Close, Revive
//   Canvas/SkipCongratesPanel, CompleteCongratesPanel, WeatherLevelsPanel,
//   Canvas/SelectControllerPanel/Card      Paddle, Steering, Tilt, Ok
//   Canvas/Loading, Canvas/NoTouchPanel
class DrivingPanels {
public:
  // What the pause panel lists, one line a key.
  static const char* KeysText();

  static void Build(Scene& scene, SceneObject& canvas, GamePlay& game);
};

} // namespace citybus
