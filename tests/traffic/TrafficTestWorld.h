#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Traffic_SpawnPoint.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace citybus::testing {

// A flat test ground with physics, built by `build` into a live scene, run in 0.02 s frames
// (one physics step each).
struct TrafficTestWorld {
  explicit TrafficTestWorld(std::function<void(Scene&, SceneObject& root)> build,
                            std::uint64_t seed = 3)
      : engine(seed) {
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(4, "TrafficTest", [this, build](Scene& scene) {
      root = &scene.CreateObject("World");
      SceneObject& ground = scene.CreateObject("Ground", root);
      ground.SetTag("Grounds");
      ground.AddComponent<BoxCollider>(glm::vec3(300.0f, 1.0f, 300.0f),
                                       glm::vec3(0.0f, -0.5f, 0.0f));
      build(scene, *root);
    });
    engine.Scenes().LoadScene(4);
    Steps(1);
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(0.02);
    }
  }
  void Seconds(double seconds) { Steps(static_cast<int>(seconds * 50.0 + 0.5)); }

  // Nodes at the points, each linked to the next; the last leads nowhere unless `loop`.
  static std::vector<Transform*> Chain(Scene& scene, SceneObject& parent,
                                       const std::vector<glm::vec3>& points, bool loop = false) {
    std::vector<Transform*> nodes;
    std::vector<Traffic_Node*> traffic;
    for (std::size_t i = 0; i < points.size(); ++i) {
      SceneObject& node = scene.CreateObject("Node_" + std::to_string(i), &parent);
      node.GetTransform().SetPosition(points[i]);
      traffic.push_back(&node.AddComponent<Traffic_Node>());
      nodes.push_back(&node.GetTransform());
    }
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
      traffic[i]->NextNodes.push_back(nodes[i + 1]);
    }
    if (loop && !nodes.empty()) {
      traffic.back()->NextNodes.push_back(nodes.front());
    }
    return nodes;
  }
  // A spawn point at a pose whose first node is `first`.
  static Transform& Spawn(Scene& scene, SceneObject& parent, const std::string& name, glm::vec3 at,
                          float yaw, Transform* first) {
    SceneObject& point = scene.CreateObject(name, &parent);
    point.GetTransform().SetPosition(at);
    point.GetTransform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    point.AddComponent<Traffic_SpawnPoint>().FirstNode = first;
    return point.GetTransform();
  }
  // Points along +z at x, from z0 to z1 every `step` metres.
  static std::vector<glm::vec3> Line(float x, float z0, float z1, float step) {
    std::vector<glm::vec3> points;
    for (float z = z0; z <= z1 + 1e-3f; z += step) {
      points.push_back({x, 0.0f, z});
    }
    return points;
  }

  Engine engine;
  PhysicsWorld physics;
  SceneObject* root = nullptr;
};

} // namespace citybus::testing
