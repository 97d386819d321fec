#pragma once

#include <filesystem>

namespace citybus {

class Scene;

// A development pad for the buses and the driving cameras: the selected bus ("SelectedVehicle")
// on a flat ground with a short tunnel ("TunnelIn" volumes at both ends), a follow camera
// "MainCam" and an orbit camera "OrbitCam" fitted by DrivingCameras. Arrow keys drive; V cycles
// the views (follow, interior, orbit, the three station views, three set views of the bus), B
// loads the pad with the next bus, O opens and closes the doors, L switches every lamp group.
class CameraPadScene {
public:
  static constexpr int kBuildIndex = 6;
  static constexpr const char* kName = "CameraPad";

  static void Build(Scene& scene, const std::filesystem::path& contentDir);
};

} // namespace citybus
