#pragma once

#include <glm/glm.hpp>

namespace citybus {

// A multisampled colour and depth target the cameras draw into, resolved into the window
// afterwards; re-made when the size or the sample count changes. Needs a current GL context.
class SceneTarget {
public:
  SceneTarget();
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // False when GL cannot make such a target; the frame then goes straight to the window.
  bool Bind(glm::ivec2 size, int samples);
  // Copies the averaged samples into the window's framebuffer.
  void ResolveToWindow() const;

private:
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
  int samples_ = 0;
  bool complete_ = false;
};

} // namespace citybus
