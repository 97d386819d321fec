#pragma once

#include <vector>

namespace citybus {

class BusCatalogue;
class Camera;
class GarageData;
class OrbitFraming;
class PinchZoom;
class Scene;
class SceneObject;
class ShowroomLook;
class garageOrbit;

// The garage's 3D set in the menu scene: a lit studio with a turntable, a display model of
// every bus standing on it, and the orbit camera that looks at them.
class GarageSet {
public:
  // The turntable's top, where the buses stand, in metres above the floor.
  static constexpr float kTurntableTop = 0.26f;
  static constexpr float kTurntableRadius = 8.3f;
  // The orbit centre: a little above the middle of the turntable.
  static constexpr float kOrbitCentreHeight = 1.9f;
  // The buses face the camera's right and a little towards it, a three-quarter view.
  static constexpr float kShowYaw = 130.0f;
  static constexpr float kFieldOfView = 50.0f;

  struct Built {
    // "Models": floor, cyclorama, turntable and lights; it also carries the studio's ambient
    // light, sky and fog (a ShowroomLook).
    SceneObject* models = nullptr;
    // "BusesHolder", a root standing on the turntable: the parent of the display models.
    SceneObject* busesHolder = nullptr;
    // One per bus in catalogue order, named after the bus, all hidden.
    std::vector<SceneObject*> displayModels;
    // "CameraRig", a root at the orbit centre, and its child "Main Camera". The rig's scale is
    // the orbit's unit, sized by `framing` to the bus shown.
    SceneObject* cameraRig = nullptr;
    OrbitFraming* framing = nullptr;
    Camera* camera = nullptr;
    garageOrbit* orbit = nullptr;
    PinchZoom* pinchZoom = nullptr;
    ShowroomLook* look = nullptr;
  };

  // Builds the set as roots of the scene; each bus wears the first garage colour of its own.
  static Built Build(Scene& scene, const BusCatalogue& catalogue, const GarageData& data);
};

} // namespace citybus
