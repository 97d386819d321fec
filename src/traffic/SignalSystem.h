#pragma once

#include <cstdint>

namespace citybus {

class Scene;
class SceneObject;

// Switches a world's signals on: every signalised junction under worldRoot gets its lamp units,
// its crossing zones and the controller its site asks for (one line at a time, or a crossroads
// with pedestrian phases), and starts cycling when the world is active. The seed picks which
// flow each crossroads opens first. A junction already switched on is left as it is.
class SignalSystem {
public:
  // Seconds of a crossroads' phases: green before its flicker, yellow (and red and yellow), the
  // all-red break, and the pedestrians' green before its flicker.
  static constexpr float kGreenSeconds = 20.0f;
  static constexpr float kYellowSeconds = 3.0f;
  static constexpr float kRedSeconds = 2.0f;
  static constexpr float kPeopleSeconds = 8.0f;

  static void Attach(Scene& scene, SceneObject& worldRoot, std::uint32_t seed);
};

} // namespace citybus
