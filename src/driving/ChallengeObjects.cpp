/*
 * Creates the challenge controller and the traffic-rule watcher, each on its own object, and
 * connects both to one mission display. Without a driving canvas that display keeps its default
 * values, which are still passed on.
 */
#include "driving/ChallengeObjects.h"

#include "driving/GamePlay.h"
#include "driving/LevelInitializer.h"
#include "driving/MissionHud.h"
#include "modes/ChallengeModeController.h"
#include "modes/MissionData.h"
#include "modes/TrafficRuleWatcher.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace citybus {

void ChallengeObjects::Build(Scene& scene, GamePlay& game, const std::filesystem::path& contentDir,
                             SceneObject* world) {
  const MissionData missions = MissionData::Load(contentDir);
  MissionHud::Built hud;
  if (game.GamePlayCanvas != nullptr) {
    hud = MissionHud::Build(*game.GamePlayCanvas);
  }

  SceneObject& holder = scene.CreateObject("ChallengeModeController");
  // Switched off before the component is added, so the controller is never on an active object
  // until the level set-up, given the holder below, activates it.
  holder.SetActive(false);
  auto& controller = holder.AddComponent<ChallengeModeController>();
  controller.Missions = missions.Missions();
  MissionHud::Wire(hud, controller);
  if (auto* setup = scene.FindObjectOfType<LevelInitializer>()) {
    setup->challengeModeController = &holder;
  } else {
    Log::For("driving")->error("the challenge controller has no level set-up to switch it on");
  }

  auto& watcher = scene.CreateObject("TrafficRules").AddComponent<TrafficRuleWatcher>();
  watcher.World = world;
  watcher.Notice = hud.notice;
}

} // namespace citybus
