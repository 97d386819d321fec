#pragma once

#include <filesystem>

namespace citybus {

class GamePlay;
class Scene;
class SceneObject;

// The driving scene's free-mode judge and traffic-rule watch: the mission display and the rule
// notice on the driving display, the challenge controller (switched on by the level set-up in
// free mode) and the rule watcher on the world the bus drives in (none on a test ground).
// Built after the level set-up, so the watcher wakes after the bus is spawned.
class ChallengeObjects {
public:
  static void Build(Scene& scene, GamePlay& game, const std::filesystem::path& contentDir,
                    SceneObject* world);
};

} // namespace citybus
