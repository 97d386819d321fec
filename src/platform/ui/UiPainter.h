#pragma once

#include "platform/ui/UiBatch.h"
#include "platform/ui/WidgetPlacement.h"

#include <set>
#include <string>

namespace citybus {

class Font;
class Image;
class Label;
class Slider;
class SpriteAtlas;
struct Sprite;

// Turns the drawable parts of a widget object (labels, images, sliders, in the order they were
// added) into quads of the frame's batch.
class UiPainter {
public:
  UiPainter(const Font& font, const SpriteAtlas& sprites) : font_(font), sprites_(sprites) {}

  void Paint(const WidgetPlacement& placed, UiBatch& batch);

private:
  void PaintLabel(const Label& label, const WidgetPlacement& placed, UiBatch& batch) const;
  void PaintImage(const Image& image, const WidgetPlacement& placed, UiBatch& batch);
  void PaintSlider(const Slider& slider, const WidgetPlacement& placed, UiBatch& batch) const;
  static void PaintSliced(const Sprite& sprite, glm::vec2 atlasSize, float border,
                          const UiBatch::Widget& widget, glm::vec4 colour, UiBatch& batch);

  const Font& font_;
  const SpriteAtlas& sprites_;
  std::set<std::string, std::less<>> reportedSprites_; // unknown names, logged once each
};

} // namespace citybus
