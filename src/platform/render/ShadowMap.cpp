#include "platform/render/ShadowMap.h"

#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {

ShadowMap::ShadowMap() {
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

glm::mat4 ShadowMap::FitLight(const glm::vec3& direction, const glm::vec3& centre, float radius,
                              float reach, int size) {
  const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float back = radius + reach;
  const glm::mat4 view = glm::lookAtLH(centre - direction * back, centre, up);
  glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
  // Move the projection so the world origin falls on a texel corner.
  const glm::vec4 origin = projection * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec2 texels = glm::vec2(origin) * (static_cast<float>(size) * 0.5f);
  const glm::vec2 shift = (glm::round(texels) - texels) / (static_cast<float>(size) * 0.5f);
  projection[3][0] += shift.x;
  projection[3][1] += shift.y;
  return projection * view;
}

} // namespace citybus
