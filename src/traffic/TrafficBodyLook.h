#pragma once

#include <array>
#include <cstdint>

namespace citybus {

class AudioSource;
class SceneObject;
class Transform;
struct TrafficTuning;

// What a traffic vehicle shows and sounds like: its wheels (pivots at the wheel centres: front
// left, front right, rear left, rear right; a bike has only [0] and [2]), its lamps and engine.
struct TrafficLook {
  std::array<Transform*, 4> wheels{};
  SceneObject* brakeLights = nullptr;
  SceneObject* headLights = nullptr;
  AudioSource* engine = nullptr;

  // A painted body of the tuning's size, wheels, lamps and a looping engine under root.
  static TrafficLook Build(SceneObject& root, const TrafficTuning& tuning, bool bike,
                           std::uint32_t variant);
};

} // namespace citybus
