#pragma once

#include "people/CrossingLayout.h"

#include <cstdint>

namespace citybus {

class Scene;
class SceneObject;
struct SignalLine;

// The pedestrians of a world: at each signalised junction a few people wait at the kerbs of its
// zebras and cross while the zebra's zone lets them (CrossingWalker). Each carries a kinematic
// box collider tagged "Pedestrian", so the traffic's sensors see them.
class CrossingWalkers {
public:
  static constexpr const char* kGroupName = "CrossingWalkers";
  static constexpr const char* kTag = "Pedestrian";
  static constexpr int kMinPerJunction = 2;
  static constexpr int kMaxPerJunction = 3;

  // Adds them under worldRoot, in a group of their own; the seed picks who stands where. A world
  // without signalised junctions gets nobody.
  static void Attach(Scene& scene, SceneObject& worldRoot, std::uint32_t seed);
  // Where people wait and step down at a line's crossing, its kerbs rounded as the line says.
  static CrossingLayout LayoutOf(const SignalLine& line);
};

} // namespace citybus
