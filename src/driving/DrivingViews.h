#pragma once

namespace citybus {

class Scene;
class SceneObject;

// The scene's two cameras: "MainCam", the follow view, and "OrbitCam", the orbit view, each
// with a Camera. Both start enabled; the level set-up's first camera change leaves the follow
// view on, and fits the driving camera rigs to the bus once it is placed.
class DrivingViews {
public:
  struct Built {
    SceneObject* mainCam;
    SceneObject* orbitCam;
  };
  static Built Build(Scene& scene);
};

} // namespace citybus
