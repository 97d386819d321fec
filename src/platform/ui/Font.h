#pragma once

#include "platform/ui/UiRect.h"

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace citybus {

// A TrueType font with its glyphs baked at start into one greyscale atlas at a few pixel
// sizes (Latin-1 and common punctuation); text of any size is drawn from the nearest bake at
// or above it, scaled. Metrics are exact at every size.
class Font {
public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Throws std::runtime_error with a one-line reason when the file is missing or no font.
  static std::unique_ptr<Font> Load(const std::filesystem::path& path);
  // The same, loaded once per path for the whole program: a font never changes once baked.
  static std::shared_ptr<const Font> Shared(const std::filesystem::path& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A glyph to draw: its box relative to the pen on the baseline (pixels, y up) and where it
  // is in the atlas (uv of the box's lower-left and upper-right corners).
  struct Quad {
    UiRect box;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
  };

  // Characters the font cannot draw are drawn as '?'.
  bool Has(char32_t c) const { return index_.contains(c); }
  float Ascent(float px) const;  // above the baseline
  float Descent(float px) const; // below it, as a positive distance
  float LineHeight(float px) const;
  float Advance(char32_t c, float px) const;
  float Kerning(char32_t left, char32_t right, float px) const;
  // Empty box for blanks.
  Quad GlyphQuad(char32_t c, float px) const;

  glm::ivec2 AtlasSize() const { return atlasSize_; }
  // One byte of coverage per pixel, rows from the top.
  const std::vector<std::uint8_t>& AtlasPixels() const { return atlas_; }

private:
  struct Baked {
    float x0, y0, x1, y1;           // atlas pixels, y down
    float xoff, yoff, xoff2, yoff2; // pixels from the pen, y down
  };

  // Only Load makes fonts.
  class Key {
    friend class Font;
    Key() = default;
  };

public:
  explicit Font(Key);

private:
  void Bake();
  char32_t Drawable(char32_t c) const { return Has(c) ? c : U'?'; }
  std::size_t BakeFor(float px) const;

  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  std::vector<char32_t> codepoints_;
  std::unordered_map<char32_t, std::size_t> index_;
  std::vector<std::vector<Baked>> baked_; // per bake size, per codepoint index
  glm::ivec2 atlasSize_{0};
  std::vector<std::uint8_t> atlas_;
  int ascent_ = 0;
  int descent_ = 0;
  int lineGap_ = 0;
};

} // namespace citybus
