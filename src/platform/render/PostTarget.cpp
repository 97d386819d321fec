/*
 * Owns an off-screen framebuffer with a colour texture and a depth buffer. The GL names live as
 * long as the object, while Bind gives them storage again whenever the size differs from the last
 * one. After Bind returns true the framebuffer is left bound for drawing; after false the window's
 * is.
 */
#include "platform/render/PostTarget.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

namespace citybus {

PostTarget::PostTarget() {
  glGenFramebuffers(1, &framebuffer_);
  glGenTextures(1, &colour_);
  glGenRenderbuffers(1, &depth_);
}

PostTarget::~PostTarget() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &colour_);
  glDeleteFramebuffers(1, &framebuffer_);
}

bool PostTarget::Bind(glm::ivec2 size) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (size == size_) {
    // A size that failed before is not tried again, so the error is logged once rather than on
    // each call, but the window's framebuffer must still be bound back.
    if (!complete_) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return complete_;
  }
  size_ = size;
  glBindTexture(GL_TEXTURE_2D, colour_);
  // The null pointer only reserves storage; the pixels are undefined until something is drawn or
  // cleared.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Linear, so a lookup between pixels blends them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps lookups just past the border from blending in the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  complete_ = status == GL_FRAMEBUFFER_COMPLETE;
  if (!complete_) {
    Log::For("render")->error("no {}x{} target for smoothing edges (0x{:x}); drawing without",
                              size.x, size.y, status);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return complete_;
}

} // namespace citybus
