/*
 * Points descriptor 2 at an in-memory file and keeps a duplicate of the old target, which Finish
 * puts back before reading the file out.
 */
#include "platform/core/StderrCapture.h"

#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace citybus {

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  held_ = memfd_create("citybus-stderr", MFD_CLOEXEC);
  saved_ = held_ < 0 ? -1 : dup(STDERR_FILENO);
  if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) {
      close(saved_);
    }
    if (held_ >= 0) {
      close(held_);
    }
    saved_ = held_ = -1;
  }
}

StderrCapture::~StderrCapture() {
  Finish();
}

std::string StderrCapture::Finish() {
  if (held_ < 0) {
    return {};
  }
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  off_t at = 0;
  // pread takes its own offset, so reading starts at byte 0 although the writes left the shared
  // file position at the end.
  while ((got = pread(held_, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  close(held_);
  saved_ = held_ = -1;
  return text;
}

} // namespace citybus
