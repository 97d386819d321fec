#pragma once

#include "bus/BusCatalogue.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace citybus {

class SceneObject;

// The surfaces one bus is made of, shared by all its parts. The paint is the one that changes
// with the garage's colour choice (BusTemplate::SetBodyColour).
struct BusPaints {
  std::shared_ptr<Material> paint;  // the body colour
  std::shared_ptr<Material> stripe; // the livery band
  std::shared_ptr<Material> glass;
  std::shared_ptr<Material> trim;  // black rubber and window surrounds
  std::shared_ptr<Material> metal; // bumpers, mirror arms, hubs
  std::shared_ptr<Material> well;  // wheel wells and doorways, near black
  std::shared_ptr<Material> seat;
  std::shared_ptr<Material> cabin; // interior walls
  std::shared_ptr<Material> floor;
  std::shared_ptr<Material> ceiling;
  std::shared_ptr<Material> pole;
  std::shared_ptr<Material> dash;
  std::shared_ptr<Material> wheel; // the steering wheel's rim
  std::shared_ptr<Material> interiorLight;

  static BusPaints For(const BusModel& model);
};

// Making a bus's objects: named children and their drawn meshes.
class BusParts {
public:
  static constexpr const char* kPaintName = "BusPaint";

  static SceneObject& Child(SceneObject& parent, const std::string& name,
                            glm::vec3 position = glm::vec3(0.0f));
  static void Draw(SceneObject& object, Mesh mesh, std::shared_ptr<Material> material);
  // A child drawing `mesh` placed at the origin of `bus` (the bus's root), so the mesh is
  // written in the bus's space wherever `parent` sits below it (moved, not turned).
  static SceneObject& DrawnPart(const SceneObject& bus, SceneObject& parent,
                                const std::string& name, Mesh mesh,
                                std::shared_ptr<Material> material);
  static std::shared_ptr<Material> Surface(glm::vec3 colour, float specular = 0.15f,
                                           float shininess = 24.0f);
};

} // namespace citybus
