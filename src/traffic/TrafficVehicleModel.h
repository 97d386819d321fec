#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace citybus {

class AudioSource;
class Scene;
class SceneObject;
class Transform;

enum class TrafficVehicleKind { Hatchback, Saloon, Taxi, Van, Lorry, Bike, Sports };

// What a driver needs of a built traffic vehicle.
struct TrafficVehicleParts {
  // Front left, front right, rear left, rear right; a bike uses [0] front and [2] rear, [1] and
  // [3] null. Each is a pivot at the wheel's centre: steer about y times spin about x.
  std::array<Transform*, 4> wheels{};
  float wheelRadius = 0.3f;
  glm::vec3 bodySize{};               // the footprint box (width, height, length) for the collider
  float mass = 1200.0f;               // kg
  SceneObject* brakeLights = nullptr; // lit while active
  SceneObject* headLights = nullptr;  // lit while active
  AudioSource* engine = nullptr;      // a looping engine sound of the kind, playing, spatial
};

// Adds a vehicle's meshes, lamps and engine sound under root: root's origin is at road level in
// the middle of the footprint, facing +z. variant picks the paint (a taxi keeps its yellow). No
// rigid body, collider or behaviour is added; the driver brings those.
TrafficVehicleParts BuildTrafficVehicleModel(Scene& scene, SceneObject& root,
                                             TrafficVehicleKind kind, std::uint32_t variant);

} // namespace citybus
