#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

class Scene;

// A development scene for the weather looks: one junction of a main road (along x) and a side
// street (along z) with markings, pavements, kerbs, buildings of different heights with shop
// fronts, street lamps, trees and a bus shelter, dressed in the look of the weather the command
// line's --weather names (day, night or snow; fog too when CITYBUS_LOOK_FOG is 1), seen from the
// street or, when CITYBUS_LOOK_VIEW is "above", from high over the junction.
class LookTestScene {
public:
  static constexpr int kBuildIndex = 7;
  static constexpr const char* kName = "LookTest";

  // The fixed view the pictures are taken from.
  static constexpr glm::vec3 kEye{-3.0f, 6.5f, -62.0f};
  static constexpr glm::vec3 kTarget{3.0f, 1.0f, 0.0f};
  static constexpr float kFieldOfView = 60.0f;
  // The view from above, onto the roofs.
  static constexpr glm::vec3 kAboveEye{-55.0f, 48.0f, -75.0f};
  static constexpr glm::vec3 kAboveTarget{5.0f, 0.0f, -5.0f};

  // The street lamps' bulbs.
  static std::vector<glm::vec3> LampBulbs();

  // weather as the drive's (0 day, 1 night, 2 snow), written where the menu writes it.
  static void Build(Scene& scene, const std::filesystem::path& contentDir, int weather);
};

} // namespace citybus
