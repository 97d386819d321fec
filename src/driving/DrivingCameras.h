#pragma once

namespace citybus {

class Scene;
class SceneObject;

// The scene's two cameras: "MainCam", the follow view, and "OrbitCam", the rig the orbit view
// turns around (its child "Camera" carries the orbit behaviour and the pinch zoom). Both start
// enabled; the level set-up's first camera change leaves the follow view on.
class DrivingCameras {
public:
  struct Built {
    SceneObject* mainCam;
    SceneObject* orbitCam;
  };
  static Built Build(Scene& scene);
};

} // namespace citybus
