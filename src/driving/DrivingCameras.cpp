/*
 * Creates the two camera rigs of the driving scene, gives both cameras the same lens settings, and
 * returns their root objects so the caller can switch views by object.
 */
#include "driving/DrivingCameras.h"

#include "driving/BusFollow.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "presentation/PinchZoom.h"
#include "presentation/garageOrbit.h"

namespace citybus {

DrivingCameras::Built DrivingCameras::Build(Scene& scene) {
  SceneObject& mainCam = scene.CreateObject("MainCam");
  mainCam.GetTransform().localPosition = {0.0f, 20.0f, 0.0f};
  auto& follow = mainCam.AddComponent<Camera>();
  follow.fieldOfView = 55.0f;
  follow.farClip = 800.0f;
  // Until the driving cameras' own behaviours join, a plain chase keeps the view on the bus.
  mainCam.AddComponent<BusFollow>();

  // The rig itself has no Camera component: it follows the bus, and its child carries the view.
  // Switching the rig off therefore takes the camera, the orbit and the zoom with it.
  SceneObject& orbitCam = scene.CreateObject("OrbitCam");
  orbitCam.AddComponent<BusFollow>().kind = BusFollow::Kind::Centre;
  SceneObject& camera = scene.CreateObject("Camera", &orbitCam);
  auto& view = camera.AddComponent<Camera>();
  view.fieldOfView = 55.0f;
  view.farClip = 800.0f;
  auto& orbit = camera.AddComponent<garageOrbit>();
  orbit.distance = 14.0f;
  orbit.distanceMax = 25.0f;
  orbit.distanceMin = 6.0f;
  orbit.touchZoom = &camera.AddComponent<PinchZoom>();
  return {&mainCam, &orbitCam};
}

} // namespace citybus
