#pragma once

#include <glm/glm.hpp>

namespace citybus {

class Scene;
class SceneObject;

// A small world to drive in until the real city and highway join the scene, with the names
// the level set-up looks for. "City": a straight road along +z with one bus station, a parking
// finish past it, a wall across its far end, "FreeRunSpawnPoint" and "LevelsPositions"
// (fifteen start poses: entries 2, 4, ..., 12 and 13 start facing the wall beyond the finish,
// the others facing the station).
// "Highway": a wider road with "HighwaySpawnPoint". Both roots start inactive.
class DrivingTestWorld {
public:
  // Where the station's perfect stop puts the bus root, and the start poses.
  static constexpr glm::vec3 kStation{2.0f, 0.0f, 60.0f};
  static constexpr glm::vec3 kStationStart{2.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 kWallStart{2.0f, 0.0f, 170.0f};
  static constexpr float kWallZ = 200.0f;
  static constexpr float kFinishZ = 110.0f;
  static constexpr glm::vec3 kFreeRunStart{2.0f, 0.0f, -30.0f};
  static constexpr glm::vec3 kHighwayStart{3.5f, 0.0f, 0.0f};

  struct Roots {
    SceneObject* city;
    SceneObject* highway;
  };
  static Roots Build(Scene& scene);
};

} // namespace citybus
