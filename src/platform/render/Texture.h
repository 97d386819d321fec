#pragma once

#include "platform/render/Bitmap.h"

#include <cstdint>
#include <memory>

namespace citybus {

enum class TextureWrap { Repeat, Clamp };

// Pixels to sample on a surface. uv (0, 0) is the image's lower-left corner. The renderer
// uploads it on first use and again after every EditPixels.
class Texture {
public:
  explicit Texture(Bitmap image, TextureWrap wrap = TextureWrap::Repeat, bool smooth = true);

  const Bitmap& Pixels() const { return image_; }
  // For changes made in code (a lightmap baked at run time); the next frame uploads them.
  Bitmap& EditPixels();

  // For a texture only ever drawn (a baked lightmap): once the renderer has uploaded it, its
  // pixels are let go and Pixels() is empty; the GL copy is what draws.
  void DropPixelsOnceUploaded() { dropOnceUploaded_ = true; }
  bool DropsPixelsOnceUploaded() const { return dropOnceUploaded_; }
  // The renderer's word that the pixels are on the GPU.
  void Uploaded();

  // A texture of colours (the default) is stored as sRGB and read back as linear light; one of
  // light or numbers (a baked lightmap) is read exactly as stored.
  void HoldsData() { colours_ = false; }
  bool HoldsColours() const { return colours_; }

  TextureWrap Wrap() const { return wrap_; }
  bool Smooth() const { return smooth_; }
  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }

private:
  Bitmap image_;
  TextureWrap wrap_;
  bool smooth_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  bool dropOnceUploaded_ = false;
  bool colours_ = true;
};

} // namespace citybus
