/*
 * Gives each texture a process-wide id and a version that grows with each edit, and can let the
 * pixels go after upload.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <stdexcept>

namespace citybus {

namespace {

std::uint64_t NextTextureId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

} // namespace

Texture::Texture(Bitmap image, TextureWrap wrap, bool smooth)
    : image_(std::move(image)), wrap_(wrap), smooth_(smooth), id_(NextTextureId()) {
  if (image_.Empty()) {
    throw std::invalid_argument("a texture needs at least one pixel");
  }
}

Bitmap& Texture::EditPixels() {
  // Counted before the caller writes, so each round of changes needs its own call.
  ++version_;
  return image_;
}

void Texture::Uploaded() {
  if (dropOnceUploaded_) {
    image_ = Bitmap();
  }
}

} // namespace citybus
