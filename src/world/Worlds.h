#pragma once

#include "platform/core/SceneBuild.h"

#include <cstdint>
#include <filesystem>

namespace citybus {

class Scene;
class SceneObject;

// The city from <contentDir>/city.json (and the longest bus of buses.json): a root object
// "City" holding its geometry, colliders, lane network, stations, signal sites, spawn points and
// triggers, poses and viewpoints. Same data and seed, same city. Throws DataError on bad data.
SceneObject& BuildCity(Scene& scene, const std::filesystem::path& contentDir, std::uint32_t seed);

// The highway loop from <contentDir>/highway.json under a root object "Highway".
SceneObject& BuildHighway(Scene& scene, const std::filesystem::path& contentDir,
                          std::uint32_t seed);

} // namespace citybus
