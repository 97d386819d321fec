#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <stb/stb_image.h>
#include <string>

namespace citybus::testing {

// A PNG screenshot's RGB pixels, counted from the top-left corner.
struct Picture {
  int width = 0;
  int height = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels{nullptr, stbi_image_free};

  static Picture Load(const std::string& file) {
    Picture picture;
    picture.pixels.reset(stbi_load(file.c_str(), &picture.width, &picture.height, nullptr, 3));
    return picture;
  }
  bool Loaded() const { return pixels != nullptr; }
  glm::vec3 At(int x, int y) const {
    const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
  // Mean colour of a square of pixels around (x, y).
  glm::vec3 Around(int x, int y, int half = 4) const {
    glm::vec3 sum(0.0f);
    for (int dy = -half; dy <= half; ++dy) {
      for (int dx = -half; dx <= half; ++dx) {
        sum += At(x + dx, y + dy);
      }
    }
    return sum / static_cast<float>((2 * half + 1) * (2 * half + 1));
  }
  // Pixels in the rectangle for which the test holds.
  template <class Test> int Count(int x0, int y0, int x1, int y1, Test test) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        count += test(At(x, y)) ? 1 : 0;
      }
    }
    return count;
  }
  int CountWhite(int x0, int y0, int x1, int y1) const {
    return Count(x0, y0, x1, y1, [](glm::vec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; });
  }
};

inline float Brightness(glm::vec3 c) {
  return (c.r + c.g + c.b) / 3.0f;
}

} // namespace citybus::testing
