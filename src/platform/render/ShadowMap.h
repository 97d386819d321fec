#pragma once

#include <glm/glm.hpp>
#include <vector>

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
  // A light view-projection whose square just covers `points` as the sun sees them, `reach`
  // metres of casters towards the sun included. Its side is rounded up to whole metres and its
  // centre to whole texels, so the shadows stay still while the view holds and barely stir when
  // it turns. `side` receives the covered width and `depth` the depth range, in metres.
  static glm::mat4 FitPoints(const glm::vec3& direction, const std::vector<glm::vec3>& points,
                             float reach, int size, float& side, float& depth);
  // The corners of a view's slice from `nearDepth` to `farDepth` along its forward axis, cut to
  // the heights from `low` to `high` (where anything that can be shadowed lies). Empty when the
  // slice misses that band.
  static std::vector<glm::vec3> ViewSlice(const glm::mat4& inverseViewProjection,
                                          const glm::mat4& projection, float nearDepth,
                                          float farDepth, float low, float high);

private:
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  int size_ = 0;
};

} // namespace citybus
