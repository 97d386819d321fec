#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace citybus {

class Scene;

// The world viewer for development and pictures: the city or the highway alone, dressed in the
// weather look of the chosen weather (without its fog), seen through a free camera (WorldViewer)
// that starts at the world's first viewpoint.
class WorldViewerScene {
public:
  static constexpr int kCityBuildIndex = 4;
  static constexpr int kHighwayBuildIndex = 5;
  static constexpr const char* kCityName = "City";
  static constexpr const char* kHighwayName = "Highway";
  static constexpr float kFarClip = 1500.0f;
  static constexpr int kViewerCars = 20;

  // In the order of the drive's weather (AdsManager::Weather 0, 1, 2).
  enum class Weather { Day, Night, Snow };
  // "day", "night" or "snow"; anything else is day.
  static Weather ParseWeather(const std::string& name);

  static void Build(Scene& scene, const std::filesystem::path& contentDir, bool highway,
                    Weather weather, std::uint32_t seed);
};

} // namespace citybus
