#pragma once

#include <filesystem>

namespace citybus {

class Scene;

// A small scene for development and for checking the picture: the starter bus on a ground
// plane between two buildings under the sun, with a few interface widgets over it.
class FixtureScene {
public:
  static constexpr int kBuildIndex = 3;
  static constexpr const char* kName = "Fixture";

  static void Build(Scene& scene, const std::filesystem::path& contentDir);
};

} // namespace citybus
