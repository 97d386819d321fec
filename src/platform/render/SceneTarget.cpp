/*
 * Keeps one framebuffer with a multisampled colour and a depth renderbuffer. Bind leaves it bound
 * for drawing and allocates storage only when the size or sample count differs from the last call.
 * ResolveToWindow then uses the size stored by Bind, so it has to come after a Bind that returned
 * true.
 */
#include "platform/render/SceneTarget.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

namespace citybus {

SceneTarget::SceneTarget() {
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
}

SceneTarget::~SceneTarget() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteFramebuffers(1, &framebuffer_);
}

bool SceneTarget::Bind(glm::ivec2 size, int samples) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (size == size_ && samples == samples_) {
    if (!complete_) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return complete_;
  }
  // Stored before the outcome is known, so a combination that failed is answered from complete_ on
  // the next call, without allocating or logging again until the size or sample count changes.
  size_ = size;
  samples_ = samples;
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  complete_ = status == GL_FRAMEBUFFER_COMPLETE;
  if (!complete_) {
    Log::For("render")->error("no {}x multisampled {}x{} target (0x{:x}); drawing without", samples,
                              size.x, size.y, status);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  Log::For("render")->debug("drawing into a {}x multisampled {}x{} target", samples, size.x,
                            size.y);
  return true;
}

void SceneTarget::ResolveToWindow() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination rectangles are equal because GL does not allow a multisampled blit to
  // scale.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace citybus
