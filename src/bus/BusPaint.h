#pragma once

#include <glm/glm.hpp>

namespace citybus {

class SceneObject;

// What a built bus wears: the colour of its paint materials (BusParts::kPaintName), which it is
// built with from BusModel::colour and repainted with by BusTemplate::SetBodyColour.
class BusPaint {
public:
  // The colour of the first paint material under bus (hidden parts too), or black when it has
  // none.
  static glm::vec3 Worn(const SceneObject& bus);
};

} // namespace citybus
