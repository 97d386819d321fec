#pragma once

#include <functional>
#include <glm/glm.hpp>

namespace citybus {

class Scene;
class SceneObject;
class SettingContoller;

// What the scene showing the settings wants done by the panel's controls.
struct SettingsPanelHooks {
  std::function<void()> onClick; // the click sound of every control
  std::function<void()> onClose; // the close control: back to wherever the panel came from
};

// The settings panel's widgets, the same in the menu and in the driving scene: a centred
// card titled "Settings" with one row per volume, the steering sensitivity and the traffic
// (a caption, a bar and its minus and plus controls), the three steering schemes and a close
// control in the top-right corner.
//
//   SettingUIPanel                        SettingContoller, Animator, AnimationCompleted
//     Title
//     Music | Ambient | Engine | BusFx | Buttons | Steering | Traffic
//       Caption, Slot/Bar, <down control>, <up control>
//     Controls
//       Caption, Paddle | Steering | Tilt (each: Selected, Ring, Text)
//     Close
//
// The hold rows' controls are named musicDown/musicUp, envirDown/envirUp, engineDown/engineUp,
// busFxDown/busFxUp, buttonFxDown/buttonFxUp, SteeringSenDown/SteeringSenUp; the traffic row's
// TrafficMinus/TrafficPlus. The panel's animator opens with "OpenSetting" (ending in
// "DisableNoTouch") and closes with "CloseSettingAnimation" (ending in "BackCallMethod").
class SettingsPanel {
public:
  static constexpr const char* kName = "SettingUIPanel";
  static constexpr glm::vec2 kSize{1500.0f, 900.0f};
  static constexpr const char* kOpenState = "OpenSetting";
  static constexpr const char* kCloseState = "CloseSettingAnimation";

  // Builds the panel as a child of `canvas`, left active (hide it to keep it closed: its
  // controller wakes when it is first shown), and returns its controller.
  static SettingContoller& Build(Scene& scene, SceneObject& canvas,
                                 const SettingsPanelHooks& hooks);
};

} // namespace citybus
