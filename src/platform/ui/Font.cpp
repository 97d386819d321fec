/*
 * Loads a TrueType file through stb_truetype, packs its glyphs at several pixel sizes into one
 * greyscale atlas, and answers metric and quad queries. Load reads the bytes, initialises the font
 * info and fills the codepoint list and index before Bake, which packs glyphs in that list's
 * order. Metrics come from the font's own tables at the requested size, while GlyphQuad scales a
 * baked glyph. Characters outside the index are looked up as '?' for advances, kerning and quads
 * alike.
 */
#include "platform/ui/Font.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stdexcept>

namespace citybus {
namespace {

// Must stay in ascending order, because BakeFor takes the first size that is large enough.
constexpr std::array<float, 4> kBakeSizes{16.0f, 32.0f, 64.0f, 128.0f};
constexpr int kAtlasWidth = 2048;
// Tried from the shortest up; Bake keeps the first height that holds the glyphs of all sizes
// together.
constexpr std::array<int, 3> kAtlasHeights{1024, 2048, 4096};

std::vector<char32_t> Repertoire() {
  std::vector<char32_t> codepoints;
  // Printable ASCII. It has to include '?', since GlyphQuad looks up that fallback with at(),
  // which throws on a missing key.
  for (char32_t c = 32; c < 127; ++c) {
    codepoints.push_back(c);
  }
  for (char32_t c = 160; c < 256; ++c) {
    codepoints.push_back(c);
  }
  // Dashes, quotes, bullet, ellipsis, euro, arrows, star, tick.
  for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                     0x2191, 0x2192, 0x2193, 0x2605, 0x2713}) {
    codepoints.push_back(c);
  }
  return codepoints;
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("interface font " + path.string() +
                             " is missing (install fonts-dejavu-core)");
  }
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

Font::Font(Key) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& path) {
  auto font = std::make_unique<Font>(Key{});
  // stb_truetype keeps a pointer into this buffer instead of copying it, so data_ must stay
  // unchanged for as long as info_ is used.
  font->data_ = ReadFile(path);
  font->info_ = std::make_unique<stbtt_fontinfo>();
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (font->data_.empty() || offset < 0 ||
      stbtt_InitFont(font->info_.get(), font->data_.data(), offset) == 0) {
    throw std::runtime_error("interface font " + path.string() + " is not a TrueType font");
  }
  stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
  font->codepoints_ = Repertoire();
  for (std::size_t i = 0; i < font->codepoints_.size(); ++i) {
    // A codepoint's position here is also its position in each list of baked_.
    font->index_.emplace(font->codepoints_[i], i);
  }
  font->Bake();
  return font;
}

std::shared_ptr<const Font> Font::Shared(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const Font>> loaded;
  const std::lock_guard lock(mutex);
  // The lock is held through Load, so two threads cannot bake the same path twice. If Load throws,
  // the entry stays null and the next call tries again.
  auto& font = loaded[path];
  if (font == nullptr) {
    font = Load(path);
  }
  return font;
}

void Font::Bake() {
  std::vector<int> asked(codepoints_.begin(), codepoints_.end());
  for (const int height : kAtlasHeights) {
    atlasSize_ = glm::ivec2(kAtlasWidth, height);
    atlas_.assign(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height), 0);
    // Sized in full up front, because the ranges below hold raw pointers into these lists.
    std::vector<std::vector<stbtt_packedchar>> packed(
        kBakeSizes.size(), std::vector<stbtt_packedchar>(codepoints_.size()));
    std::vector<stbtt_pack_range> ranges;
    for (std::size_t s = 0; s < kBakeSizes.size(); ++s) {
      stbtt_pack_range range{};
      range.font_size = kBakeSizes[s];
      range.array_of_unicode_codepoints = asked.data();
      range.num_chars = static_cast<int>(asked.size());
      range.chardata_for_range = packed[s].data();
      ranges.push_back(range);
    }
    stbtt_pack_context context;
    // Stride 0 means tightly packed rows, and the one pixel of padding keeps neighbouring glyphs
    // from bleeding into each other under filtered sampling.
    if (stbtt_PackBegin(&context, atlas_.data(), kAtlasWidth, height, 0, 1, nullptr) == 0) {
      break;
    }
    const int fitted = stbtt_PackFontRanges(&context, data_.data(), 0, ranges.data(),
                                            static_cast<int>(ranges.size()));
    stbtt_PackEnd(&context);
    if (fitted == 0) {
      continue; // too small: try a taller atlas
    }
    baked_.clear();
    for (const auto& glyphs : packed) {
      std::vector<Baked>& out = baked_.emplace_back();
      for (const stbtt_packedchar& g : glyphs) {
        out.push_back(Baked{static_cast<float>(g.x0), static_cast<float>(g.y0),
                            static_cast<float>(g.x1), static_cast<float>(g.y1), g.xoff, g.yoff,
                            g.xoff2, g.yoff2});
      }
    }
    return;
  }
  throw std::runtime_error("interface font: its glyphs do not fit the text atlas");
}

// The stb scale makes ascent minus descent equal px, so Ascent and Descent add up to px, and
// LineHeight is px plus the scaled line gap.
float Font::Ascent(float px) const {
  return static_cast<float>(ascent_) * stbtt_ScaleForPixelHeight(info_.get(), px);
}

float Font::Descent(float px) const {
  // The font stores descent as a negative number below the baseline, hence the sign change.
  return -static_cast<float>(descent_) * stbtt_ScaleForPixelHeight(info_.get(), px);
}

float Font::LineHeight(float px) const {
  return static_cast<float>(ascent_ - descent_ + lineGap_) *
         stbtt_ScaleForPixelHeight(info_.get(), px);
}

float Font::Advance(char32_t c, float px) const {
  int advance = 0;
  int bearing = 0;
  stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(Drawable(c)), &advance, &bearing);
  return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(info_.get(), px);
}

float Font::Kerning(char32_t left, char32_t right, float px) const {
  const int kern = stbtt_GetCodepointKernAdvance(info_.get(), static_cast<int>(Drawable(left)),
                                                 static_cast<int>(Drawable(right)));
  return static_cast<float>(kern) * stbtt_ScaleForPixelHeight(info_.get(), px);
}

std::size_t Font::BakeFor(float px) const {
  for (std::size_t s = 0; s < kBakeSizes.size(); ++s) {
    // Allows a slight enlargement before moving up a size: 65 px needs 63.7 and uses the 64 bake,
    // while 66 px needs 64.68 and uses 128. Above the largest bake, glyphs are stretched from it.
    if (kBakeSizes[s] >= px * 0.98f) {
      return s;
    }
  }
  return kBakeSizes.size() - 1;
}

Font::Quad Font::GlyphQuad(char32_t c, float px) const {
  const std::size_t bake = BakeFor(px);
  const Baked& g = baked_[bake][index_.at(Drawable(c))];
  const float k = px / kBakeSizes[bake];
  Quad quad;
  if (g.x1 <= g.x0 || g.y1 <= g.y0) {
    return quad;
  }
  // Baked offsets run downwards and the box upwards, so both y values are negated and swap places:
  // yoff -20 and yoff2 4 at k 0.5 give a box from -2 to 10.
  quad.box = UiRect{glm::vec2(g.xoff, -g.yoff2) * k, glm::vec2(g.xoff2, -g.yoff) * k};
  const glm::vec2 atlas(atlasSize_);
  // The atlas also runs downwards, so the box's lower edge takes the larger row, y1.
  quad.uvMin = glm::vec2(g.x0, g.y1) / atlas;
  quad.uvMax = glm::vec2(g.x1, g.y0) / atlas;
  return quad;
}

} // namespace citybus
