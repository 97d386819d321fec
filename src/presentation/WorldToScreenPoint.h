#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class Canvas;
class SceneObject;

// Keeps a screen element over where `Player` (an object in the world, such as the next
// station) is seen by the main camera. The element sits directly on `canvas`. While the object
// is behind the camera the element is moved off the screen, so it never shows mirrored.
class WorldToScreenPoint : public Behaviour {
public:
  static constexpr float kOffScreen = -100000.0f;

  SceneObject* Player = nullptr;
  Canvas* canvas = nullptr;

  void LateUpdate() override;
};

} // namespace citybus
