#pragma once

#include "traffic/OvertakerStarts.h"

#include <cstdint>

namespace citybus {

class GamePlay;
class LevelInitializer;
class Scene;
class SceneObject;
class Transform;

// A world's traffic: the pool and its cars, the bikes of the city and the overtakers of the
// highway, under "Traffic" in the world's root.
class TrafficScene {
public:
  static constexpr int kBikes = 4;
  static constexpr int kOvertakers = static_cast<int>(OvertakerStarts::kWanted.size());

  // Builds the pool object ("TrafficPool", inactive until a level starts it) with its car
  // templates and spawn points, the bikes or overtakers, and readies the world's triggers for
  // the drivers' rays. Returns the pool's object.
  static SceneObject& Attach(Scene& scene, SceneObject& worldRoot, std::uint32_t seed);
  // The drive: the level set-up starts the pool round its bus, and the density setting reaches
  // the pool's spawn limit.
  static void Wire(Scene& scene, SceneObject& worldRoot, std::uint32_t seed,
                   LevelInitializer& setup, GamePlay& game);
  // Activates the pool and builds it with `cars` cars round `player`: the first cars go to the
  // world's spawn points nearest it (TrafficStartPoints), then the pool's own build.
  static void Start(SceneObject& pool, Transform& player, int cars, int level);
  // A world seen without a bus: the pool starts round `viewer` with `cars` cars and is fed at
  // the spawn triggers near it.
  static void StartAround(SceneObject& pool, Transform& viewer, int cars);
  // Only the traffic-facing signal triggers stop the drivers' rays; other triggers move to the
  // layer the rays look through.
  static void ReadyTriggers(SceneObject& worldRoot);
  // The world's solid obstacles (barriers, rails, walls: its untagged colliders, not the ground)
  // go to the layer an overtaking vehicle backs away from when it comes too close.
  static void ReadyObstacles(SceneObject& worldRoot);
};

} // namespace citybus
