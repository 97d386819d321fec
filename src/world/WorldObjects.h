#pragma once

#include "world/LaneGraph.h"
#include "world/WorldPlan.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

class Scene;
class SceneObject;
class WorldInfo;

// Makes the scene objects the worlds share in kind: groups, markers at poses, trigger volumes
// with tags, static box colliders, the lane network's nodes, spawn points and spawn triggers.
class WorldObjects {
public:
  WorldObjects(Scene& scene, SceneObject& root);

  Scene& GetScene() { return scene_; }
  SceneObject& Root() { return root_; }
  SceneObject& Group(const std::string& name, SceneObject* parent = nullptr);
  SceneObject& Marker(SceneObject& parent, const std::string& name, const Pose& pose);
  // A trigger box standing on the pose (its centre half its height up), tagged.
  SceneObject& Trigger(SceneObject& parent, const std::string& name, const std::string& tag,
                       const Pose& pose, const glm::vec3& size);
  // A static solid box with its bottom at base.y; pitch tilts it about its own x axis.
  void Solid(const glm::vec3& base, const glm::vec3& size, float yaw, const std::string& tag,
             float pitch = 0.0f);
  std::size_t SolidCount() const { return solids_; }

  // One Traffic_Node per graph node under "Network", linked as the graph is.
  void Network(const LaneGraph& lanes, WorldInfo& info);
  // Spawn points under "TrafficSpawns" and spawn triggers (tagged "SpawnPoint") under
  // "SpawnTriggers"; every spawn point joins the pool's spawn list.
  void Spawns(const std::vector<SpawnPointPlan>& points,
              const std::vector<SpawnTriggerPlan>& triggers, WorldInfo& info);

  static glm::quat Rotation(float yaw, float pitch = 0.0f);

private:
  Scene& scene_;
  SceneObject& root_;
  SceneObject* solidsGroup_ = nullptr;
  std::size_t solids_ = 0;
};

} // namespace citybus
