/*
 * Holds the depth texture the sun's shadows are drawn into and works out the light matrices for
 * it. BeginPass readies the target; the static functions touch no GL state. ViewSlice yields the
 * points of the visible slice that lie in a height band, and FitPoints wraps a light box round
 * such points, while FitLight wraps one round a sphere. Both fits snap to whole texels, so their
 * `size` should be the one given to BeginPass.
 */
#include "platform/render/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace citybus {

ShadowMap::ShadowMap() {
  // Only the names are made here; storage waits for the first BeginPass, as size_ starts at 0.
  glGenFramebuffers(1, &framebuffer_);
  glGenTextures(1, &texture_);
}

ShadowMap::~ShadowMap() {
  glDeleteTextures(1, &texture_);
  glDeleteFramebuffers(1, &framebuffer_);
}

void ShadowMap::BeginPass(int size) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (size != size_) {
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering with comparison gives each of the shader's taps a 2x2 blend for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing against the stored depth, which the shader's
    // sampler2DShadow relies on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so colour drawing and reading are switched off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  glViewport(0, 0, size, size);
  // glClear obeys the depth mask, so a mask left off by earlier drawing would keep the old depths.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

glm::mat4 ShadowMap::FitLight(const glm::vec3& direction, const glm::vec3& centre, float radius,
                              float reach, int size) {
  const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // `direction` must be a unit vector. With radius 50 and reach 100 the eye stands 150 back, the
  // sphere lies 100 to 200 from it, and the far plane is at 200.
  const float back = radius + reach;
  const glm::mat4 view = glm::lookAtLH(centre - direction * back, centre, up);
  glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
  // Move the projection so the world origin falls on a texel corner.
  const glm::vec4 origin = projection * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  // Clip space is 2 wide across `size` texels, hence the half. An origin at texel 10.3 is shifted
  // by -0.3 texel, turned back into clip units.
  const glm::vec2 texels = glm::vec2(origin) * (static_cast<float>(size) * 0.5f);
  const glm::vec2 shift = (glm::round(texels) - texels) / (static_cast<float>(size) * 0.5f);
  projection[3][0] += shift.x;
  projection[3][1] += shift.y;
  return projection * view;
}

namespace {

constexpr float kSideStep = 1.0f; // metres

glm::vec3 LightUp(const glm::vec3& direction) {
  // An up vector parallel to the view direction would leave lookAt without a sideways axis, so
  // within about 8 degrees of vertical z takes over.
  return std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
}

// Where the line from a to b crosses the height y, if it does between them.
void AddCrossing(const glm::vec3& a, const glm::vec3& b, float y, std::vector<glm::vec3>& out) {
  // The test is strict, so an end exactly on the height adds nothing here; ViewSlice already keeps
  // it as a corner. From height 0 to 10, y = 4 gives t = 0.4.
  if ((a.y - y) * (b.y - y) < 0.0f) {
    const float t = (y - a.y) / (b.y - a.y);
    out.push_back(a + (b - a) * t);
  }
}

} // namespace

glm::mat4 ShadowMap::FitPoints(const glm::vec3& direction, const std::vector<glm::vec3>& points,
                               float reach, int size, float& side, float& depth) {
  // The view sits at the world origin, so texel snapping refers to fixed world positions.
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), direction, LightUp(direction));
  // Needs at least one point, or these starting extremes remain; ViewSlice can return none, so
  // check before passing its result on.
  glm::vec3 low(std::numeric_limits<float>::max());
  glm::vec3 high(std::numeric_limits<float>::lowest());
  for (const glm::vec3& point : points) {
    const glm::vec3 p = glm::vec3(view * glm::vec4(point, 1.0f));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // A span of 37.2 gives 38, so the texel size holds while the span changes within the same metre.
  // The lower limit keeps the texel from being zero when the points coincide.
  side = std::max(std::ceil(std::max(high.x - low.x, high.y - low.y) / kSideStep) * kSideStep,
                  kSideStep);
  const float texel = side / static_cast<float>(size);
  const glm::vec2 centre = glm::round(glm::vec2(low + high) * 0.5f / texel) * texel;
  const float half = side * 0.5f;
  // Depth grows away from the sun, so the casters' reach extends the near side; the extra metre is
  // slack behind the farthest point.
  depth = high.z - low.z + reach + 1.0f;
  const glm::mat4 projection = glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half,
                                               centre.y + half, low.z - reach, high.z + 1.0f);
  return projection * view;
}

std::vector<glm::vec3> ShadowMap::ViewSlice(const glm::mat4& inverseViewProjection,
                                            const glm::mat4& projection, float nearDepth,
                                            float farDepth, float low, float high) {
  // Depths along the view axis to clip-space z, through the projection's last two rows.
  auto ndcZ = [&](float depth) {
    const glm::vec4 clip = projection * glm::vec4(0.0f, 0.0f, depth, 1.0f);
    return clip.z / clip.w;
  };
  const float zNear = ndcZ(nearDepth);
  const float zFar = ndcZ(farDepth);
  // Corner index is 4 for far, plus 2 for top, plus 1 for right; the edge table below depends on
  // this loop order.
  std::vector<glm::vec3> corners;
  for (float z : {zNear, zFar}) {
    for (float y : {-1.0f, 1.0f}) {
      for (float x : {-1.0f, 1.0f}) {
        const glm::vec4 p = inverseViewProjection * glm::vec4(x, y, z, 1.0f);
        corners.push_back(glm::vec3(p) / p.w);
      }
    }
  }
  // The twelve edges of the slice, as pairs of corner indices.
  constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                 {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::vector<glm::vec3> inside;
  for (const glm::vec3& corner : corners) {
    if (corner.y >= low && corner.y <= high) {
      inside.push_back(corner);
    }
  }
  for (const auto& edge : kEdges) {
    AddCrossing(corners[edge[0]], corners[edge[1]], low, inside);
    AddCrossing(corners[edge[0]], corners[edge[1]], high, inside);
  }
  return inside;
}

} // namespace citybus
