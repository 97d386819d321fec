#pragma once

#include <functional>

namespace citybus {

class GamePlay;
class Scene;
class SceneObject;

// The driving display, "GamePlayCanvas", on the scene's canvas: pause, speed, collisions, fuel
// and the level clock along the top; the paddles, the steering wheel or the tilt hint at the
// lower left; brake and accelerator at the lower right with the horn and the forward/reverse
// selector above them; indicators, hazard, headlights, doors and camera in a row between. Laid
// out on the 1920 x 1080 reference canvas so that it fits 4:3 to 19.5:9 screens with nothing
// overlapping, and everything stays above the banner along the bottom edge.
//
//   Canvas/GamePlayCanvas
//     Pause, SpeedPanel/Speed_txt, CrashPanel/Crash, FuelBar, TimePanel/TimeDisplay,
//     CountDownTime, Paddles/{LeftBtn, RightBtn}, Wheel/SteeringWheel, TiltHint, Brake,
//     Accelerator, Horn, Forward, Backward, LeftIndicator, Hazard, RightIndicator, HeadLights,
//     Door, Camera, HandTutorial
class DrivingHud {
public:
  // Reference pixels kept free along the bottom edge for the banner.
  static constexpr float kBannerMargin = 110.0f;

  static void Build(SceneObject& canvas, GamePlay& game);

  // Calls an operation of the running drive, found when the control is used.
  static std::function<void()> Drive(void (GamePlay::*operation)());
  static std::function<void()> Drive(void (GamePlay::*operation)(bool), bool flag);
  static std::function<void()> Drive(void (GamePlay::*operation)(int), int value);
};

} // namespace citybus
