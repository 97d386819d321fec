/*
 * Creates the follow and orbit cameras with the same field of view and far clip, so a change of
 * view alters neither zoom nor draw distance, and returns both objects.
 */
#include "driving/DrivingViews.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace citybus {

DrivingViews::Built DrivingViews::Build(Scene& scene) {
  SceneObject& mainCam = scene.CreateObject("MainCam");
  mainCam.GetTransform().localPosition = {0.0f, 20.0f, 0.0f};
  auto& follow = mainCam.AddComponent<Camera>();
  follow.fieldOfView = 55.0f;
  follow.farClip = 800.0f;
  SceneObject& orbitCam = scene.CreateObject("OrbitCam");
  auto& orbit = orbitCam.AddComponent<Camera>();
  orbit.fieldOfView = 55.0f;
  orbit.farClip = 800.0f;
  return {&mainCam, &orbitCam};
}

} // namespace citybus
