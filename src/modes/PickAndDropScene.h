#pragma once

#include "modes/LevelTable.h"

#include <functional>
#include <string>
#include <vector>

namespace citybus {

struct BusModel;
class Scene;
class SceneObject;

// The pick-and-drop part of the driving scene: the route controller with its ticket counter
// (inactive until the level set-up wakes it), the walker pool, a beam over every station that
// shows while the station is lit, and the pump's FUEL control on the canvas.
class PickAndDropScene {
public:
  static constexpr int kWalkers = LevelTable::kWalkerPool;
  static constexpr float kBeamHeight = 60.0f;

  // A walking figure under parent, its look picked by variant; its root carries the Animator
  // with "Walk", "Idle" and "Sitting (1)".
  using Figure = std::function<SceneObject&(Scene&, SceneObject* parent, int variant,
                                            const std::string& name)>;

  // The controller object. worldRoot may be null (a world without stations).
  static SceneObject& Build(Scene& scene, SceneObject* worldRoot, const LevelTable& table,
                            const std::vector<BusModel>& buses, SceneObject& canvas,
                            const Figure& figure);
  // Waiting spots per station id of a built world; empty for none (or a world without them).
  static LevelTable::StationSpots SpotsOf(const SceneObject* worldRoot);
  // The figures the game walks.
  static Figure People();

private:
  static void Stations(SceneObject& worldRoot, class MyPassengerSystem& route);
  static void Walkers(Scene& scene, SceneObject& holder, MyPassengerSystem& route,
                      const Figure& figure);
  static void FuelControl(SceneObject& canvas);
};

} // namespace citybus
