/*
 * Holds an image as one packed byte array, four bytes a pixel, row after row from the top, and
 * writes it out as a PNG. The constructor sizes and fills the array, and At and Set turn x and y
 * into an offset in it. SavePng encodes the whole image into memory first, then writes a
 * neighbouring file and renames it over the target.
 */
#include "platform/render/Bitmap.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

// The PNG encoder is kept private to this file so no other part of the program can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace citybus {

namespace {

// The encoder hands its output here as raw bytes; context is the vector that SavePng passed in.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Bitmap::Bitmap(int width, int height, glm::u8vec4 fill) : width_(width), height_(height) {
  if (width < 0 || height < 0) {
    throw std::invalid_argument("an image cannot have a negative size");
  }
  // Widening width before multiplying keeps the product out of int, which a large image could
  // overflow.
  bytes_.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < bytes_.size(); i += 4) {
    std::memcpy(&bytes_[i], &fill, 4);
  }
}

glm::u8vec4 Bitmap::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {bytes_.at(i), bytes_.at(i + 1), bytes_.at(i + 2), bytes_.at(i + 3)};
}

// Alpha, the pixel's highest byte, goes first through the checked at(): when it fits, the three
// bytes below it fit too, and when it throws nothing has been changed. In an image 10 wide, pixel
// (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
void Bitmap::Set(int x, int y, glm::u8vec4 colour) {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  bytes_.at(i + 3) = colour.a;
  bytes_[i] = colour.r;
  bytes_[i + 1] = colour.g;
  bytes_[i + 2] = colour.b;
}

bool Bitmap::SavePng(const std::filesystem::path& path, std::string& error) const {
  if (Empty()) {
    error = "the image is empty";
    return false;
  }
  std::vector<std::uint8_t> encoded;
  if (stbi_write_png_to_func(AppendBytes, &encoded, width_, height_, 4, bytes_.data(),
                             width_ * 4) == 0) {
    error = "the PNG could not be encoded";
    return false;
  }
  // Written beside the target first, so a failed write never leaves half a file behind.
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = std::strerror(errno);
      return false;
    }
    out.write(reinterpret_cast<const char*>(encoded.data()),
              static_cast<std::streamsize>(encoded.size()));
    // The stream buffers, so a full disk may show only at the flush. The enclosing block then
    // closes the file before it is renamed.
    if (!out.flush()) {
      error = "the disk refused the write";
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code renameError;
  std::filesystem::rename(partial, path, renameError);
  if (renameError) {
    error = renameError.message();
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return false;
  }
  return true;
}

} // namespace citybus
