/*
 * Turns plan records and a lane graph into scene objects under one root. Markers carry a pose,
 * triggers add a tag and a collider to a marker, and the network and the spawns hang traffic
 * components on them. Network records each node's transform in WorldInfo in graph order, and
 * Spawns finds its first nodes there by index, so Network has to run before Spawns with the same
 * WorldInfo.
 */
#include "world/WorldObjects.h"

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/SpawnLinkedList.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Traffic_SpawnPoint.h"
#include "world/WorldInfo.h"

#include <cmath>

namespace citybus {

WorldObjects::WorldObjects(Scene& scene, SceneObject& root) : scene_(scene), root_(root) {}

glm::quat WorldObjects::Rotation(float yaw, float pitch) {
  return Transform::FromEuler({pitch, yaw, 0.0f});
}

SceneObject& WorldObjects::Group(const std::string& name, SceneObject* parent) {
  return scene_.CreateObject(name, parent != nullptr ? parent : &root_);
}

SceneObject& WorldObjects::Marker(SceneObject& parent, const std::string& name, const Pose& pose) {
  SceneObject& object = scene_.CreateObject(name, &parent);
  object.GetTransform().SetPosition(pose.position);
  object.GetTransform().SetRotation(Rotation(pose.yaw));
  return object;
}

SceneObject& WorldObjects::Trigger(SceneObject& parent, const std::string& name,
                                   const std::string& tag, const Pose& pose,
                                   const glm::vec3& size) {
  SceneObject& object = Marker(parent, name, pose);
  object.SetTag(tag);
  // The box is centred on its object by default, so the offset lifts it half its height: a trigger
  // 4 m tall spans 0 to 4 m above the pose instead of -2 to 2.
  object.AddComponent<BoxCollider>(size, glm::vec3(0.0f, size.y / 2.0f, 0.0f), true);
  return object;
}

void WorldObjects::Solid(const glm::vec3& base, const glm::vec3& size, float yaw,
                         const std::string& tag, float pitch) {
  // The group is made with the first solid, so a world that has none gets no empty "Colliders"
  // object.
  if (solidsGroup_ == nullptr) {
    solidsGroup_ = &Group("Colliders");
  }
  SceneObject& object = scene_.CreateObject("Collider_" + std::to_string(solids_++), solidsGroup_);
  object.SetTag(tag);
  object.GetTransform().SetPosition(base);
  object.GetTransform().SetRotation(Rotation(yaw, pitch));
  object.AddComponent<BoxCollider>(size, glm::vec3(0.0f, size.y / 2.0f, 0.0f));
}

void WorldObjects::Network(const LaneGraph& lanes, WorldInfo& info) {
  SceneObject& group = Group("Network");
  std::vector<Traffic_Node*> nodes;
  nodes.reserve(lanes.Size());
  info.nodes.reserve(lanes.Size());
  for (std::size_t i = 0; i < lanes.Size(); ++i) {
    const LaneNode& node = lanes.Node(static_cast<int>(i));
    // The x component goes first because yaw 0 faces +z: a heading of +z gives 0 degrees and +x
    // gives 90.
    const float yaw = glm::degrees(std::atan2(node.heading.x, node.heading.z));
    SceneObject& object = Marker(group, "Node_" + std::to_string(i), {node.position, yaw});
    Traffic_Node& traffic = object.AddComponent<Traffic_Node>();
    traffic.Stop = node.stop;
    nodes.push_back(&traffic);
    // The links below look transforms up by graph index, so info.nodes must be empty when this
    // method starts.
    info.nodes.push_back(&object.GetTransform());
  }
  // Linking needs a second pass, because a node may lead to one with a higher index, which the
  // first pass had not made yet.
  for (std::size_t i = 0; i < lanes.Size(); ++i) {
    for (int next : lanes.Node(static_cast<int>(i)).next) {
      nodes[i]->NextNodes.push_back(info.nodes[static_cast<std::size_t>(next)]);
    }
  }
}

void WorldObjects::Spawns(const std::vector<SpawnPointPlan>& points,
                          const std::vector<SpawnTriggerPlan>& triggers, WorldInfo& info) {
  SceneObject& spawns = Group("TrafficSpawns");
  std::vector<Transform*> made;
  for (std::size_t i = 0; i < points.size(); ++i) {
    SceneObject& object = Marker(spawns, "Spawn_" + std::to_string(i), points[i].pose);
    // firstNode must be a real graph index here; the plan's default of -1 is not one.
    object.AddComponent<Traffic_SpawnPoint>().FirstNode =
        info.nodes[static_cast<std::size_t>(points[i].firstNode)];
    made.push_back(&object.GetTransform());
  }
  // This replaces the list rather than adding to it. The triggers' forward and backward numbers
  // index the same order as points.
  info.trafficSpawns = made;
  SceneObject& group = Group("SpawnTriggers");
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    SceneObject& object = Trigger(group, "SpawnTrigger_" + std::to_string(i), "SpawnPoint",
                                  triggers[i].pose, triggers[i].size);
    auto& list = object.AddComponent<SpawnLinkedList>();
    for (int p : triggers[i].forward) {
      list.ForwardPoints.push_back(made[static_cast<std::size_t>(p)]);
    }
    for (int p : triggers[i].backward) {
      list.BackwardPoints.push_back(made[static_cast<std::size_t>(p)]);
    }
  }
}

} // namespace citybus
