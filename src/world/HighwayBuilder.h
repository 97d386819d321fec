#pragma once

#include "world/GeometrySink.h"
#include "world/HighwayPlan.h"
#include "world/WorldObjects.h"
#include "world/WorldPalette.h"

#include <functional>

namespace citybus {

class Scene;
class SceneObject;
class WorldInfo;

// Turns a checked highway plan into scene objects under a root named "Highway".
class HighwayBuilder {
public:
  HighwayBuilder(Scene& scene, const HighwayPlan& plan, std::uint32_t seed);
  SceneObject& Build();

private:
  Mesh& At(const std::string& material, const glm::vec3& where);
  // Adds a piece to the mesh of the material's batch near `where`; a piece in a palette
  // colour gets that colour's uvs.
  void Add(const std::string& material, const glm::vec3& where,
           const std::function<void(Mesh&)>& add);
  // A strip between two lateral offsets, following the loop, raised by `lift`.
  void Strip(const std::string& material, float from, float to, float lift, float alongFrom,
             float alongTo, float step, glm::vec2 tile);
  void Ground();
  void Road();
  void Markings();
  void Barriers();
  void Tunnel();
  void Lamps();
  void Trees();
  void Hills();
  void Skyline();
  void Markers();

  Scene& scene_;
  const HighwayPlan& plan_;
  std::uint32_t seed_;
  SceneObject& root_;
  WorldInfo& info_;
  WorldObjects objects_;
  WorldPalette palette_;
  GeometrySink sink_;
};

} // namespace citybus
