/*
 * Sets up small scenes for the render tests, with helpers that make flat-coloured materials,
 * boxes, cameras and a sun, and an engine tied to a RenderWorld. RenderEngine stores the world in
 * the engine's services on construction, so it is in place before Start builds the scene. The
 * build callback calls the Add helpers, which return the new component by reference so that a test
 * can go on setting its fields.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace citybus::render_test {

inline std::shared_ptr<Material> Colour(float r, float g, float b) {
  return std::make_shared<Material>(glm::vec4(r, g, b, 1.0f));
}

inline void LookAlong(Transform& transform, const glm::vec3& direction) {
  const glm::vec3 forward = glm::normalize(direction);
  // A forward vector close to vertical is almost parallel to y and would leave no usable right
  // axis, so z becomes up instead: (0, -1, 0) takes z, while (0.2, -0.3, 1) normalises to y of
  // about -0.28 and keeps y.
  const glm::vec3 up = std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  transform.SetRotation(glm::quatLookAtLH(forward, up));
}

inline MeshRenderer& AddBox(Scene& scene, const glm::vec3& centre, const glm::vec3& size,
                            std::shared_ptr<Material> material, bool isStatic = false,
                            const char* name = "Box") {
  SceneObject& object = scene.CreateObject(name);
  object.GetTransform().SetPosition(centre);
  // Each box gets a mesh of its own, so boxes can share a material but never a mesh.
  auto& renderer = object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)),
                                                     std::move(material));
  renderer.isStatic = isStatic;
  return renderer;
}

inline Camera& AddCamera(Scene& scene, const glm::vec3& position, const glm::vec3& direction,
                         const char* name = "Camera") {
  SceneObject& object = scene.CreateObject(name);
  object.GetTransform().SetPosition(position);
  LookAlong(object.GetTransform(), direction);
  return object.AddComponent<Camera>();
}

inline DirectionalLight& AddSun(Scene& scene, const glm::vec3& direction) {
  SceneObject& object = scene.CreateObject("Sun");
  LookAlong(object.GetTransform(), direction);
  return object.AddComponent<DirectionalLight>();
}

// An engine whose scenes draw into `world`; Start builds scene 0 and runs its first frame, so
// everything in it has entered the world.
class RenderEngine {
public:
  explicit RenderEngine(RenderWorld* world) { engine.Services().render = world; }
  Scene& Start(std::function<void(Scene&)> build) {
    engine.Scenes().Register(0, "Fixture", std::move(build));
    engine.Scenes().LoadScene(0);
    engine.RunFrame(0.02);
    return *engine.Scenes().ActiveScene();
  }
  void Frame() { engine.RunFrame(0.02); }

  Engine engine;
};

} // namespace citybus::render_test
