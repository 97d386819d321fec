/*
 * Turns the components of a placed widget into quads in the batch. Paint picks the painter for
 * each live component by its type; labels go through TextLayout, images through the sprite atlas,
 * and sliders become plain rectangles. Quads are appended in component order, which is also their
 * drawing order. The painters hand the widget's whole rectangle along with each quad, so
 * transforms and fills apply to the widget and not to the single piece.
 */
#include "platform/ui/UiPainter.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace citybus {
namespace {

UiBatch::Fill FillOf(Image::FillMethod method) {
  switch (method) {
  case Image::FillMethod::Horizontal:
    return UiBatch::Fill::Horizontal;
  case Image::FillMethod::Vertical:
    return UiBatch::Fill::Vertical;
  case Image::FillMethod::Radial:
    return UiBatch::Fill::Radial;
  }
  return UiBatch::Fill::None;
}

bool Visible(const Component& component) {
  return !component.IsDead() && component.InWorld();
}

} // namespace

// Each component is tried as a label, then an image, then a slider, and the first match paints it.
// Other kinds draw nothing here.
void UiPainter::Paint(const WidgetPlacement& placed, UiBatch& batch) {
  for (const auto& component : placed.object->Components()) {
    if (!Visible(*component)) {
      continue;
    }
    if (const auto* label = dynamic_cast<const Label*>(component.get())) {
      PaintLabel(*label, placed, batch);
    } else if (const auto* image = dynamic_cast<const Image*>(component.get())) {
      PaintImage(*image, placed, batch);
    } else if (const auto* slider = dynamic_cast<const Slider*>(component.get())) {
      PaintSlider(*slider, placed, batch);
    }
  }
}

void UiPainter::PaintLabel(const Label& label, const WidgetPlacement& placed,
                           UiBatch& batch) const {
  const glm::vec4 colour = label.DrawnColour();
  if (colour.a <= 0.0f || label.text.empty()) {
    return;
  }
  // The font size follows the vertical scale, so the text is laid out in final pixels and not
  // stretched afterwards.
  const TextLayout::Result laid = TextLayout::Lay(
      font_, label.text, label.fontSize * placed.scale.y, placed.rect, label.alignment, label.wrap);
  const UiBatch::Widget widget{placed.rect, placed.transform};
  for (const TextLayout::Glyph& glyph : laid.glyphs) {
    batch.AddQuad(widget, glyph.box, glyph.uvMin, glyph.uvMax, colour, UiBatch::Kind::Text);
  }
}

void UiPainter::PaintImage(const Image& image, const WidgetPlacement& placed, UiBatch& batch) {
  const glm::vec4 colour = image.DrawnColour();
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // The negated test also stops a NaN amount, which clamp lets through.
  if (colour.a <= 0.0f || !(amount > 0.0f)) {
    return;
  }
  // A full image needs no fill, so the method matters only below 1.
  const UiBatch::Widget widget{placed.rect, placed.transform,
                               amount < 1.0f ? FillOf(image.fillMethod) : UiBatch::Fill::None,
                               amount};
  const Sprite* sprite = image.sprite.empty() ? nullptr : sprites_.Find(image.sprite);
  // Painting repeats, so the name is remembered and a missing sprite is reported once per name,
  // not each time it is drawn.
  if (sprite == nullptr && !image.sprite.empty() && !reportedSprites_.contains(image.sprite)) {
    reportedSprites_.insert(image.sprite);
    Log::For("ui")->warn("{}: no sprite named \"{}\"; drawn as plain colour", image.Object().Path(),
                         image.sprite);
  }
  if (sprite == nullptr) {
    batch.AddQuad(widget, placed.rect, glm::vec2(0.0f), glm::vec2(0.0f), colour,
                  UiBatch::Kind::Solid);
  } else if (sprite->border > 0) {
    // The border is scaled like the widget here; PaintSliced needs the sprite's own border as
    // well, for the texture side.
    PaintSliced(*sprite, glm::vec2(sprites_.Size()),
                static_cast<float>(sprite->border) * placed.scale.y, widget, colour, batch);
  } else {
    batch.AddQuad(widget, placed.rect, sprite->uvMin, sprite->uvMax, colour, UiBatch::Kind::Sprite);
  }
}

void UiPainter::PaintSliced(const Sprite& sprite, glm::vec2 atlasSize, float border,
                            const UiBatch::Widget& widget, glm::vec4 colour, UiBatch& batch) {
  // Nine pieces: the corners keep their size, the edges stretch one way, the middle both.
  const UiRect& r = widget.rect;
  // The corners may take at most half the rectangle, or they would overlap: a 24-pixel border on a
  // widget 30 pixels high shrinks to 15.
  const glm::vec2 edge = glm::min(glm::vec2(border), r.Size() * 0.5f);
  // Texture edges use the unscaled border, so a corner shows its whole picture even when drawn
  // smaller.
  const glm::vec2 uvEdge = glm::vec2(static_cast<float>(sprite.border)) / atlasSize;
  const float xs[4] = {r.min.x, r.min.x + edge.x, r.max.x - edge.x, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + edge.y, r.max.y - edge.y, r.max.y};
  const float us[4] = {sprite.uvMin.x, sprite.uvMin.x + uvEdge.x, sprite.uvMax.x - uvEdge.x,
                       sprite.uvMax.x};
  const float vs[4] = {sprite.uvMin.y, sprite.uvMin.y + uvEdge.y, sprite.uvMax.y - uvEdge.y,
                       sprite.uvMax.y};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const UiRect piece{glm::vec2(xs[column], ys[row]), glm::vec2(xs[column + 1], ys[row + 1])};
      // When the border was cut to half the size, the middle row or column has no extent left and
      // is skipped.
      if (piece.Size().x <= 0.0f || piece.Size().y <= 0.0f) {
        continue;
      }
      batch.AddQuad(widget, piece, glm::vec2(us[column], vs[row]),
                    glm::vec2(us[column + 1], vs[row + 1]), colour, UiBatch::Kind::Sprite);
    }
  }
}

void UiPainter::PaintSlider(const Slider& slider, const WidgetPlacement& placed,
                            UiBatch& batch) const {
  const UiBatch::Widget widget{placed.rect, placed.transform};
  // The background goes in first because later quads are drawn over it.
  batch.AddQuad(widget, placed.rect, glm::vec2(0.0f), glm::vec2(0.0f), slider.backgroundColour,
                UiBatch::Kind::Solid);
  // The slider's bounds are public and can change after its value was set, so the fraction may
  // fall outside 0 to 1.
  const float fraction = std::clamp(slider.Fraction(), 0.0f, 1.0f);
  if (fraction > 0.0f) {
    // The fill is a shorter rectangle, not a fill mode: a bar from x = 50, 200 wide and a quarter
    // full, is filled up to x = 100.
    const UiRect filled{
        placed.rect.min,
        glm::vec2(placed.rect.min.x + placed.rect.Size().x * fraction, placed.rect.max.y)};
    batch.AddQuad(widget, filled, glm::vec2(0.0f), glm::vec2(0.0f), slider.fillColour,
                  UiBatch::Kind::Solid);
  }
}

} // namespace citybus
