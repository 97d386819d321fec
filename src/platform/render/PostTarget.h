#pragma once

#include <glm/glm.hpp>

namespace citybus {

// A single-sampled colour texture and depth buffer the cameras draw into when the picture gets
// its edges smoothed afterwards; re-made when the size changes. Needs a current GL context.
class PostTarget {
public:
  PostTarget();
  ~PostTarget();
  PostTarget(const PostTarget&) = delete;
  PostTarget& operator=(const PostTarget&) = delete;

  // False when GL cannot make such a target; the frame then goes straight to the window.
  bool Bind(glm::ivec2 size);
  unsigned ColourTexture() const { return colour_; }

private:
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
  bool complete_ = false;
};

} // namespace citybus
