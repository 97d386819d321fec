#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

// RGBA pixels, eight bits a channel, top row first (as image files store them).
class Bitmap {
public:
  Bitmap() = default;
  Bitmap(int width, int height, glm::u8vec4 fill = glm::u8vec4(0, 0, 0, 255));

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // x from the left, y from the top.
  glm::u8vec4 At(int x, int y) const;
  void Set(int x, int y, glm::u8vec4 colour);
  // x from the left, y from the bottom: the frame's own pixel coordinates.
  glm::u8vec4 AtFromBottom(int x, int y) const { return At(x, height_ - 1 - y); }

  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // Writes a PNG; false (with the reason in `error`) when the file cannot be written.
  bool SavePng(const std::filesystem::path& path, std::string& error) const;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

} // namespace citybus
