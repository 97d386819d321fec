#pragma once

#include "platform/core/SceneBuild.h"

#include <cstdint>
#include <filesystem>

namespace citybus {

class Scene;

// "Cruise": the endless drive on the highway in the chosen weather's look, with the chosen bus,
// the highway's traffic and no clock, run by Endless. Its control canvas ("Player") carries the
// pause button and the driving hints; its game canvas ("UI") the pause, fail and complete panels
// and the loading bar in the order Endless expects:
//
//   Canvas/ControlCanvas: Pause, Hint, SpeedPanel/Speed_txt
//   Canvas/GameCanvas: 0 PausePanel {Title, Resume, Restart, Menu}, 1 FailPanel {Title, Restart,
//     Menu}, 2 CompletePanel {Title, Next, Restart, Menu}, 3 Title, 4 Loading {Bar, Text, Percent}
class CruiseScene {
public:
  static constexpr int kBuildIndex = 8;
  static constexpr const char* kName = "Cruise";

  static SceneBuild Build(Scene& scene, std::filesystem::path contentDir, std::uint32_t seed);
};

} // namespace citybus
