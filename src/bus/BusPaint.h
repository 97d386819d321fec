#pragma once

#include <glm/glm.hpp>

namespace citybus {

class SceneObject;

// The bus's paint. A bus tree is built wearing BusModel::colour; the surfaces that wear it
// carry materials named kMaterial, so a bus already built (the garage's display model) can be
// repainted without building it again.
class BusPaint {
public:
  static constexpr const char* kMaterial = "BusPaint";

  // Gives every paint material under bus (itself included, hidden parts too) the colour;
  // returns how many materials were painted.
  static int Apply(SceneObject& bus, glm::vec3 colour);
  // The colour of the first paint material under bus, or nothing found: black.
  static glm::vec3 Worn(const SceneObject& bus);
};

} // namespace citybus
