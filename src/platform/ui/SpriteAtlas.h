#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace citybus {

// One picture of the atlas.
struct Sprite {
  glm::ivec2 origin{0}; // lower-left pixel in the atlas
  glm::ivec2 size{0};
  glm::vec2 uvMin{0.0f}; // lower-left corner
  glm::vec2 uvMax{0.0f};
  // Pixels at each edge that keep their size when the sprite is stretched (rounded corners);
  // 0 for pictures that simply scale.
  int border = 0;
};

// The interface's pictures, painted in code at start into one RGBA atlas: white shapes with
// smooth edges that the widgets tint. Rows run from the bottom up, as the screen does.
class SpriteAtlas {
public:
  SpriteAtlas();
  // One atlas for the whole program, painted on first use.
  static std::shared_ptr<const SpriteAtlas> Shared();

  // nullptr for a name it does not have.
  const Sprite* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

  glm::ivec2 Size() const { return size_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Coverage 0..255 of a pixel of a sprite, (0, 0) at its lower left.
  std::uint8_t AlphaAt(const Sprite& sprite, glm::ivec2 pixel) const;

private:
  glm::ivec2 size_{0};
  std::vector<std::uint8_t> pixels_;
  std::map<std::string, Sprite, std::less<>> sprites_;
};

} // namespace citybus
