#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class OrbitFraming;
class SceneObject;
struct UiRect;

// Keeps the garage's bus clear of the menu's controls. Each panel that shows over the garage
// carries an empty "BusSpace" widget laid out where its controls leave room; every frame the
// first of `spaces` that shows becomes the framing's window, and with none showing the bus has
// the whole screen.
class GarageWindow : public Behaviour {
public:
  OrbitFraming* framing = nullptr;
  std::vector<SceneObject*> spaces;

  void LateUpdate() override;

  // A screen rectangle as fractions of the screen: min x, min y, max x, max y.
  static glm::vec4 Fraction(const UiRect& rect, glm::ivec2 screen);
};

} // namespace citybus
