#pragma once

namespace citybus {

// The progress of an asynchronous scene load: 0 to 0.9 while the scene is built, 0.9 while it
// waits for activation, done (and 1) once it has replaced the active scene.
class SceneLoad {
public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  // While false the built scene waits at 0.9.
  bool allowSceneActivation = true;
  int BuildIndex() const { return buildIndex_; }
  // The scene asked for is not registered; such a load never finishes.
  bool Failed() const { return failed_; }

private:
  friend class SceneManager;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  int buildIndex_ = -1;
};

} // namespace citybus
