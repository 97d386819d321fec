#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

// Plain records shared by the city's and the highway's plans: what the builders turn into
// scene objects and what the traffic, the stations and the looks read.

// Where a bus root or a marker goes: a point on the road and a yaw in degrees (0 faces +z).
struct Pose {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
};

// A place where the traffic pool may put a car, and the node that car drives to first.
struct SpawnPointPlan {
  Pose pose;
  int node = -1;
  int firstNode = -1;
};

// A trigger across a road: which spawn points to fill when the bus passes it along its forward
// axis (yaw), and which when it passes the other way.
struct SpawnTriggerPlan {
  Pose pose;
  glm::vec3 size{1.0f};
  std::vector<int> forward;
  std::vector<int> backward;
};

// A trigger volume with a pose and a size, centred half its height above the road.
struct VolumePlan {
  std::string name;
  Pose pose;
  glm::vec3 size{1.0f};
};

// A street lamp: the foot of its post and the middle of its head (the light's source).
struct LampPlan {
  glm::vec3 base{0.0f};
  glm::vec3 head{0.0f};
};

struct TreePlan {
  glm::vec3 base{0.0f};
  float height = 6.0f;
  float crown = 2.5f;
};

// A lit area for the night look's bake: a rectangle standing on a building front, facing
// `normal`, from `centre` with `size` (width along the front, height).
struct LitArea {
  glm::vec3 centre{0.0f};
  glm::vec3 normal{0.0f, 0.0f, 1.0f};
  glm::vec2 size{1.0f};
  bool shopfront = false;
};

// The light sources a baker needs, as plain data of a built world.
struct WorldLights {
  std::vector<LampPlan> lamps;
  std::vector<LitArea> litAreas;
};

// A named place the viewer can jump to.
struct Viewpoint {
  std::string name;
  glm::vec3 eye{0.0f};
  glm::vec3 target{0.0f};
};

} // namespace citybus
