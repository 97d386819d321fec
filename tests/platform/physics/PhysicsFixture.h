#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus::physics_test {

constexpr double kStep = 0.02;

// Writes "<label>:<Report>:<other object's name>" for every contact report it hears.
class ContactLog : public Behaviour {
public:
  ContactLog(std::vector<std::string>& log, std::string label)
      : log_(log), label_(std::move(label)) {}

  void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(const Collision& collision) override {
    collisions.push_back(collision);
    Note("Hit", *collision.collider);
  }

  std::vector<Collision> collisions;

private:
  void Note(const std::string& what, Collider& other) {
    log_.push_back(label_ + ":" + what + ":" + other.Object().Name());
  }
  std::vector<std::string>& log_;
  std::string label_;
};

// A real engine with a physics world, a scene built by the test, and frames of one fixed step.
class PhysicsFixture : public ::testing::Test {
protected:
  // Builds the scene, loads it and runs the first frame (which takes the first step).
  void Build(std::function<void(Scene&)> build) {
    engine.SetPhysics(&world);
    engine.Services().physics = &world;
    engine.Scenes().Register(0, "Physics", std::move(build));
    engine.Scenes().LoadScene(0);
    engine.RunFrame(kStep);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(kStep);
    }
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kStep + 0.5)); }
  Scene& ActiveScene() { return *engine.Scenes().ActiveScene(); }

  // A static slab whose top face is at y = top.
  static SceneObject& Ground(Scene& scene, float top = 0.0f, float halfWidth = 50.0f,
                             const std::string& name = "Ground") {
    SceneObject& ground = scene.CreateObject(name);
    ground.GetTransform().localPosition = glm::vec3(0.0f, top - 0.5f, 0.0f);
    ground.AddComponent<BoxCollider>(glm::vec3(2 * halfWidth, 1.0f, 2 * halfWidth));
    return ground;
  }
  static RigidBody& Box(Scene& scene, const std::string& name, const glm::vec3& position,
                        float mass = 10.0f, const glm::vec3& size = glm::vec3(1.0f)) {
    SceneObject& box = scene.CreateObject(name);
    box.GetTransform().localPosition = position;
    box.AddComponent<BoxCollider>(size);
    return box.AddComponent<RigidBody>(mass);
  }

  std::vector<std::string> log; // outlives the engine, which unloads its scenes last
  PhysicsWorld world;           // outlives the engine too
  Engine engine;
};

} // namespace citybus::physics_test
