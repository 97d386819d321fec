#pragma once

#include "world/CityPlan.h"
#include "world/GeometrySink.h"
#include "world/WorldObjects.h"
#include "world/WorldPalette.h"

#include <functional>

namespace citybus {

class Scene;
class SceneObject;
class WorldInfo;

// Turns a checked city plan into scene objects under a root named "City".
class CityBuilder {
public:
  CityBuilder(Scene& scene, const CityPlan& plan, std::uint32_t seed);
  SceneObject& Build();

private:
  Mesh& At(const std::string& material, const glm::vec3& where);
  // Adds a piece to the mesh of the material's batch near `where`; a piece in a palette
  // colour gets that colour's uvs.
  void Add(const std::string& material, const glm::vec3& where,
           const std::function<void(Mesh&)>& add);
  void Ground();
  void Roads();
  void Markings();
  void Pavements();
  void PavementSlab(const glm::vec3& base, const glm::vec3& size, float yaw);
  void PavementCorner(const KerbCorner& corner);
  void Blocks();
  void Buildings();
  void Landmarks();
  void Square();
  void FuelStation();
  void HillAndTunnel();
  void Lamps();
  void Trees();
  void StreetSigns();
  // The limit's digits on the face of a sign posed by `facing` (its front towards local +z).
  static void LimitDigits(Mesh& into, const glm::mat4& facing, int limit);
  void Stations();
  void Signals();
  void Markers();

  Scene& scene_;
  const CityPlan& plan_;
  const StreetGrid& grid_;
  std::uint32_t seed_;
  SceneObject& root_;
  WorldInfo& info_;
  WorldObjects objects_;
  WorldPalette palette_;
  GeometrySink sink_;
};

} // namespace citybus
