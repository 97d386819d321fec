#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace citybus {

class Mesh;

// A lane arrow the map maker sees in the editor; the game draws nothing for it.
class Path_Direction : public Component {
public:
  std::shared_ptr<Mesh> _mesh;
};

} // namespace citybus
