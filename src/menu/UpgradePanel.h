#pragma once

#include <functional>

namespace citybus {

class BusUpgradationUIController;
class Scene;
class SceneObject;

// The garage's upgrade panel: rows Torque, Brake, Handling and Speed, each with its caption,
// five level steps Step0..Step4 (a slot whose first child Mark lights when the level is
// reached) and an Upgrade button. The controller that runs the rows lives on a root object of
// its own, so it is there from the scene's start even while the panel is hidden.
class UpgradePanel {
public:
  static constexpr int kSteps = 5;

  // Builds the panel "UpgradePanel" at the right of `parent` (a widget under a canvas). Each
  // Upgrade button raises its row, then calls onUpgradeClick (the click sound).
  static BusUpgradationUIController& Build(Scene& scene, SceneObject& parent,
                                           std::function<void()> onUpgradeClick);
};

} // namespace citybus
