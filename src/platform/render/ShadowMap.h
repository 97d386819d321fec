#pragma once

#include <glm/glm.hpp>

namespace citybus {

// The sun's depth map, square, re-made when its size changes. Needs a current GL context.
class ShadowMap {
public:
  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Binds the map for drawing depth, cleared, at this size.
  void BeginPass(int size);
  unsigned DepthTexture() const { return texture_; }
  int Size() const { return size_; }

  // A light view-projection covering a sphere around `centre`, snapped to whole texels so the
  // shadow edges stay still while the camera moves. `reach` metres before the sphere still
  // cast into it (tall buildings outside the shadowed area).
  static glm::mat4 FitLight(const glm::vec3& direction, const glm::vec3& centre, float radius,
                            float reach, int size);

private:
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  int size_ = 0;
};

} // namespace citybus
