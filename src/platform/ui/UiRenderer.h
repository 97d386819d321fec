#pragma once

#include "platform/ui/UiBatch.h"

#include <glm/glm.hpp>
#include <memory>

namespace citybus {

class Font;
class SpriteAtlas;

// The interface's GPU side: one shader, one vertex array, the sprite and glyph textures. It
// belongs to the GL context current when it was made.
class UiRenderer {
public:
  // Needs a current GL 3.3 context; nullptr (with one log line) when it cannot be made.
  static std::unique_ptr<UiRenderer> Create(const SpriteAtlas& sprites, const Font& font);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool MadeFor(void* glContext) const { return context_ == glContext; }

  // Draws the batch, laid out on a screen of uiSize pixels, over the whole drawable: blending
  // on, depth test off.
  void Render(const UiBatch& batch, glm::ivec2 uiSize, glm::ivec2 drawableSize);

private:
  // Only Create makes renderers.
  class Key {
    friend class UiRenderer;
    Key() = default;
  };

public:
  explicit UiRenderer(Key) {}

private:
  bool Build(const SpriteAtlas& sprites, const Font& font);

  void* context_ = nullptr;
  unsigned program_ = 0;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned spriteTexture_ = 0;
  unsigned glyphTexture_ = 0;
  int screenUniform_ = -1;
};

} // namespace citybus
