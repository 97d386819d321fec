/*
 * Paints the interface's icons into a single RGBA image from signed-distance functions. Each
 * design is a function over a square from -1 to 1; the constructor takes the list, has Pack give
 * each one a place, which also fixes the atlas height, and then samples each function at its pixel
 * centres. Coverage goes into alpha under plain white. The resulting sprite records are kept by
 * name for Find, and AlphaAt reads the same pixels back. After construction nothing here changes
 * the pixels or the records.
 */
#include "platform/ui/SpriteAtlas.h"

#include "platform/ui/ShapeDistance.h"

#include <algorithm>
#include <functional>

namespace citybus {
namespace {

using glm::vec2;
using shape::Box;
using shape::Circle;
using shape::Cut;
using shape::HalfPlane;
using shape::Intersect;
using shape::Polygon;
using shape::Ring;
using shape::Segment;
using shape::Turn;
using shape::Union;

// A shape in a square from -1 to 1 (y up), given as its signed distance in those units.
using ShapeFn = std::function<float(vec2)>;

// The sprite is a square of size pixels a side, so one shape unit is size / 2 pixels. The border
// is in those same pixels and is copied to the sprite unchanged.
struct Design {
  std::string name;
  int size;
  int border;
  ShapeFn shape;
};

// Pack starts new rows but does not split or shrink a sprite, so a design may be at most 1024 - 2
// * 2 = 1020 pixels wide.
constexpr int kAtlasWidth = 1024;
// Transparent pixels between neighbours and round the outside, so that smoothed sampling at a
// sprite's edge does not pick up the next picture.
constexpr int kPadding = 2;

// The half size of 31/32 leaves one clear pixel on each side. Corner and margin together take 20 +
// 1 = 21 pixels, which is inside the 24-pixel border.
float Panel(vec2 p) {
  // 64 pixels with 20-pixel corners; the 24-pixel border keeps them whole when stretched.
  return Box(p, vec2(0.0f), vec2(1.0f - 1.0f / 32.0f), 20.0f / 32.0f);
}

float ArrowUp(vec2 p) {
  const float head = Polygon(p, {vec2(-0.72f, 0.08f), vec2(0.72f, 0.08f), vec2(0.0f, 0.92f)});
  // The shaft runs from -0.9 up to 0.14, past the head's base at 0.08, so the two join without a
  // seam.
  return Union(head, Box(p, vec2(0.0f, -0.38f), vec2(0.2f, 0.52f), 0.04f));
}

float Pedal(vec2 p) {
  float d = Box(p, vec2(0.0f), vec2(0.58f, 0.92f), 0.22f);
  for (const float y : {-0.5f, -0.2f, 0.1f, 0.4f}) {
    d = Cut(d, Box(p, vec2(0.0f, y), vec2(0.38f, 0.055f), 0.05f));
  }
  return d;
}

// The spokes end at 0.8, inside the rim that covers 0.72 to 0.96. The notch is cut last, because a
// union after it could fill it in again.
float Wheel(vec2 p) {
  float d = Ring(p, vec2(0.0f), 0.84f, 0.12f);
  d = Union(d, Circle(p, vec2(0.0f), 0.24f));
  d = Union(d, Segment(p, vec2(-0.8f, 0.04f), vec2(0.8f, 0.04f), 0.09f));
  d = Union(d, Segment(p, vec2(0.0f, 0.0f), vec2(0.0f, -0.8f), 0.09f));
  // A notch at the top of the rim shows how far it is turned.
  return Cut(d, Box(p, vec2(0.0f, 0.84f), vec2(0.05f, 0.2f)));
}

float Lock(vec2 p) {
  const float body = Box(p, vec2(0.0f, -0.32f), vec2(0.64f, 0.52f), 0.12f);
  // The half plane keeps the part of the ring above y = 0.28. The two segments below carry its
  // ends down to y = 0, under the body's top edge at 0.2, so the lock looks closed.
  const float arch = Intersect(Ring(p, vec2(0.0f, 0.28f), 0.38f, 0.1f),
                               HalfPlane(p, vec2(0.0f, 0.28f), vec2(0.0f, -1.0f)));
  float d = Union(body, arch);
  d = Union(d, Segment(p, vec2(-0.38f, 0.28f), vec2(-0.38f, 0.0f), 0.1f));
  d = Union(d, Segment(p, vec2(0.38f, 0.28f), vec2(0.38f, 0.0f), 0.1f));
  const float keyhole =
      Union(Circle(p, vec2(0.0f, -0.22f), 0.13f), Box(p, vec2(0.0f, -0.44f), vec2(0.05f, 0.2f)));
  return Cut(d, keyhole);
}

float Star(vec2 p, float outer, float inner) {
  // Five points, one straight up.
  vec2 c[10];
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    // Corners come every 36 degrees, outer and inner in turn: corner 0 is at 90 degrees on the
    // outer radius, corner 1 at 126 degrees on the inner one.
    const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
    c[i] = vec2(std::cos(a), std::sin(a)) * r;
  }
  return Polygon(p, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]});
}

float Coin(vec2 p) {
  // The ring cuts a groove from 0.69 to 0.79, leaving a raised edge outside it and room for the
  // star of radius 0.5 inside.
  const float d = Cut(Circle(p, vec2(0.0f), 0.94f), Ring(p, vec2(0.0f), 0.74f, 0.05f));
  return Cut(d, Star(p, 0.5f, 0.21f));
}

float Camera(vec2 p) {
  float d = Box(p, vec2(0.0f, -0.12f), vec2(0.92f, 0.6f), 0.16f);
  d = Union(d, Box(p, vec2(-0.32f, 0.52f), vec2(0.3f, 0.16f), 0.06f));
  // The order matters: the hole of 0.42 is cut before the disc of 0.26 is added, which leaves a
  // gap 0.16 wide. Added first, the disc would be cut away with the hole.
  d = Cut(d, Circle(p, vec2(0.0f, -0.12f), 0.42f));
  d = Union(d, Circle(p, vec2(0.0f, -0.12f), 0.26f));
  return Cut(d, Circle(p, vec2(0.62f, 0.26f), 0.08f));
}

float Door(vec2 p) {
  // Two leaves of a bus door, each with a tall window.
  float d = Box(p, vec2(0.0f), vec2(0.72f, 0.95f), 0.08f);
  // The half height of 1.0 is more than the door's 0.95, so the slit runs out at top and bottom
  // and separates the leaves.
  d = Cut(d, Box(p, vec2(0.0f), vec2(0.035f, 1.0f)));
  d = Cut(d, Box(p, vec2(-0.35f, 0.28f), vec2(0.24f, 0.48f), 0.06f));
  return Cut(d, Box(p, vec2(0.35f, 0.28f), vec2(0.24f, 0.48f), 0.06f));
}

float Horn(vec2 p) {
  float d = Polygon(p, {vec2(-0.62f, -0.2f), vec2(-0.62f, 0.2f), vec2(-0.2f, 0.2f),
                        vec2(0.28f, 0.62f), vec2(0.28f, -0.62f), vec2(-0.2f, -0.2f)});
  d = Union(d, Box(p, vec2(-0.78f, 0.0f), vec2(0.12f, 0.3f), 0.05f));
  // The wedge starts at the centre of both rings and opens 45 degrees up and down, which trims
  // them to arcs. Its far side at x = 1.3 lies beyond the outer arc, so only the slanted sides
  // cut.
  const float wedge = Polygon(p, {vec2(0.3f, 0.0f), vec2(1.3f, 1.0f), vec2(1.3f, -1.0f)});
  d = Union(d, Intersect(Ring(p, vec2(0.3f, 0.0f), 0.32f, 0.055f), wedge));
  return Union(d, Intersect(Ring(p, vec2(0.3f, 0.0f), 0.56f, 0.055f), wedge));
}

float IndicatorLeft(vec2 p) {
  const float head = Polygon(p, {vec2(-0.95f, 0.0f), vec2(-0.12f, 0.72f), vec2(-0.12f, -0.72f)});
  return Union(head, Box(p, vec2(0.38f, 0.0f), vec2(0.52f, 0.26f), 0.04f));
}

float Headlight(vec2 p) {
  // The lamp's round side faces right; its beams go out to the left.
  float d = Intersect(Circle(p, vec2(-0.02f, 0.0f), 0.66f),
                      HalfPlane(p, vec2(-0.02f, 0.0f), vec2(-1.0f, 0.0f)));
  // The hole is a smaller half disc starting at x = 0.14, so the lamp keeps a flat wall 0.16 thick
  // and a curved one 0.2 thick.
  d = Cut(d, Intersect(Circle(p, vec2(-0.02f, 0.0f), 0.46f),
                       HalfPlane(p, vec2(0.14f, 0.0f), vec2(-1.0f, 0.0f))));
  for (const float y : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
    d = Union(d, Segment(p, vec2(-0.92f, y), vec2(-0.28f, y), 0.06f));
  }
  return d;
}

float Gear(vec2 p) {
  float d = Circle(p, vec2(0.0f), 0.62f);
  // Turning the sample point instead of the shape lets one upright tooth serve for all eight. Each
  // tooth starts at 0.52, inside the disc of 0.62, so it is joined to it.
  for (int tooth = 0; tooth < 8; ++tooth) {
    d = Union(d, Box(Turn(p, 45.0f * static_cast<float>(tooth)), vec2(0.0f, 0.72f),
                     vec2(0.15f, 0.2f), 0.04f));
  }
  return Cut(d, Circle(p, vec2(0.0f), 0.26f));
}

float Speaker(vec2 p) {
  // The horn's cone with sound waves, smaller and squarer: the sound switch.
  float d = Polygon(p, {vec2(-0.8f, -0.26f), vec2(-0.8f, 0.26f), vec2(-0.36f, 0.26f),
                        vec2(0.1f, 0.7f), vec2(0.1f, -0.7f), vec2(-0.36f, -0.26f)});
  const float wedge = Polygon(p, {vec2(0.12f, 0.0f), vec2(1.3f, 1.1f), vec2(1.3f, -1.1f)});
  d = Union(d, Intersect(Ring(p, vec2(0.12f, 0.0f), 0.38f, 0.07f), wedge));
  return Union(d, Intersect(Ring(p, vec2(0.12f, 0.0f), 0.68f, 0.07f), wedge));
}

float Play(vec2 p) {
  return Polygon(p, {vec2(-0.55f, -0.8f), vec2(-0.55f, 0.8f), vec2(0.8f, 0.0f)});
}

float BusSide(vec2 p) {
  float d = Box(p, vec2(0.0f, 0.08f), vec2(0.92f, 0.5f), 0.16f);
  for (const float x : {-0.56f, -0.12f, 0.32f}) {
    d = Cut(d, Box(p, vec2(x, 0.24f), vec2(0.17f, 0.18f), 0.04f));
  }
  d = Cut(d, Box(p, vec2(0.74f, 0.08f), vec2(0.1f, 0.34f), 0.03f));
  for (const float x : {-0.52f, 0.5f}) {
    // The wheel arch is cut first and the smaller wheel added after it, leaving a clear gap of
    // 0.08 between them.
    d = Cut(d, Circle(p, vec2(x, -0.44f), 0.26f));
    d = Union(d, Circle(p, vec2(x, -0.44f), 0.18f));
  }
  return d;
}

float Sun(vec2 p) {
  float d = Circle(p, vec2(0.0f), 0.42f);
  for (int ray = 0; ray < 8; ++ray) {
    // With its round end a ray begins at 0.6 - 0.08 = 0.52, clear of the disc's edge at 0.42.
    d = Union(d, Segment(Turn(p, 45.0f * static_cast<float>(ray)), vec2(0.0f, 0.6f),
                         vec2(0.0f, 0.88f), 0.08f));
  }
  return d;
}

float Moon(vec2 p) {
  // The second circle reaches past the first one's rim at the upper right, so the cut leaves a
  // crescent open on that side and not a hole.
  return Cut(Circle(p, vec2(0.0f), 0.8f), Circle(p, vec2(0.38f, 0.3f), 0.66f));
}

float Snowflake(vec2 p) {
  // Starting at 1 means "outside": each union can only lower it, and where no arm comes nearer the
  // pixel stays empty.
  float d = 1.0f;
  for (int arm = 0; arm < 6; ++arm) {
    const vec2 q = Turn(p, 60.0f * static_cast<float>(arm));
    d = Union(d, Segment(q, vec2(0.0f), vec2(0.0f, 0.88f), 0.07f));
    d = Union(d, Segment(q, vec2(0.0f, 0.5f), vec2(0.24f, 0.72f), 0.06f));
    d = Union(d, Segment(q, vec2(0.0f, 0.5f), vec2(-0.24f, 0.72f), 0.06f));
  }
  return d;
}

float Grid(vec2 p) {
  float d = 1.0f;
  for (const float x : {-0.5f, 0.5f}) {
    for (const float y : {-0.5f, 0.5f}) {
      d = Union(d, Box(p, vec2(x, y), vec2(0.34f), 0.1f));
    }
  }
  return d;
}

float Plus(vec2 p) {
  return Union(Box(p, vec2(0.0f), vec2(0.78f, 0.18f), 0.06f),
               Box(p, vec2(0.0f), vec2(0.18f, 0.78f), 0.06f));
}

// Names are the keys for Find and must differ, since the atlas keeps only the first of two equal
// ones. The order here decides only where Pack puts each picture.
std::vector<Design> Designs() {
  return {
      {"panel", 64, 24, Panel},
      {"circle", 128, 0, [](vec2 p) { return Circle(p, vec2(0.0f), 0.96f); }},
      {"ring", 128, 0, [](vec2 p) { return Ring(p, vec2(0.0f), 0.82f, 0.13f); }},
      {"arrow_up", 128, 0, ArrowUp},
      {"arrow_right", 128, 0, [](vec2 p) { return ArrowUp(Turn(p, 90.0f)); }},
      {"arrow_down", 128, 0, [](vec2 p) { return ArrowUp(Turn(p, 180.0f)); }},
      {"arrow_left", 128, 0, [](vec2 p) { return ArrowUp(Turn(p, 270.0f)); }},
      {"pedal", 128, 0, Pedal},
      {"steering_wheel", 256, 0, Wheel},
      {"lock", 128, 0, Lock},
      {"coin", 128, 0, Coin},
      {"camera", 128, 0, Camera},
      {"door", 128, 0, Door},
      {"horn", 128, 0, Horn},
      {"indicator_left", 128, 0, IndicatorLeft},
      {"indicator_right", 128, 0, [](vec2 p) { return IndicatorLeft(vec2(-p.x, p.y)); }},
      {"headlight", 128, 0, Headlight},
      {"star", 128, 0, [](vec2 p) { return Star(p, 0.95f, 0.4f); }},
      {"gear", 128, 0, Gear},
      {"speaker", 128, 0, Speaker},
      {"play", 128, 0, Play},
      {"bus", 128, 0, BusSide},
      {"sun", 128, 0, Sun},
      {"moon", 128, 0, Moon},
      {"snowflake", 128, 0, Snowflake},
      {"grid", 128, 0, Grid},
      {"plus", 128, 0, Plus},
  };
}

// Shelf packing: sprites left to right in rows, a new row when one is full.
std::vector<glm::ivec2> Pack(const std::vector<Design>& designs, int& height) {
  // Origins are in the order of the designs, and the constructor pairs the two lists by index.
  std::vector<glm::ivec2> origins;
  glm::ivec2 at(kPadding);
  int rowHeight = 0;
  for (const Design& design : designs) {
    // After the panel and seven 128-pixel sprites x is 978; the 256-pixel wheel would need 1236,
    // so it opens a new row at y = 2 + 128 + 2 = 132.
    if (at.x + design.size + kPadding > kAtlasWidth) {
      at = glm::ivec2(kPadding, at.y + rowHeight + kPadding);
      rowHeight = 0;
    }
    origins.push_back(at);
    at.x += design.size + kPadding;
    rowHeight = std::max(rowHeight, design.size);
  }
  height = at.y + rowHeight + kPadding;
  return origins;
}

} // namespace

SpriteAtlas::SpriteAtlas() {
  const std::vector<Design> designs = Designs();
  int height = 0;
  const std::vector<glm::ivec2> origins = Pack(designs, height);
  size_ = glm::ivec2(kAtlasWidth, height);
  // Starting from zero keeps the padding and the unused ends of rows fully transparent.
  pixels_.assign(static_cast<std::size_t>(size_.x) * static_cast<std::size_t>(size_.y) * 4, 0);

  for (std::size_t i = 0; i < designs.size(); ++i) {
    const Design& design = designs[i];
    const glm::ivec2 origin = origins[i];
    const float half = static_cast<float>(design.size) * 0.5f;
    for (int y = 0; y < design.size; ++y) {
      for (int x = 0; x < design.size; ++x) {
        // Samples are taken at pixel centres. For size 128, x = 0 gives (0.5 - 64) / 64 = -0.992
        // and x = 127 gives 0.992. Row 0 is the bottom, so y grows upwards as the shapes expect.
        const vec2 p = (vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f - half) / half;
        // Distance in pixels; the pixel is covered by how far inside the edge its centre is.
        const float coverage = std::clamp(0.5f - design.shape(p) * half, 0.0f, 1.0f);
        const std::size_t at = (static_cast<std::size_t>(origin.y + y) * size_.x +
                                static_cast<std::size_t>(origin.x + x)) *
                               4;
        // The colour is white even where alpha is 0, so blending between neighbouring pixels at an
        // edge does not darken the tint.
        pixels_[at + 0] = 255;
        pixels_[at + 1] = 255;
        pixels_[at + 2] = 255;
        pixels_[at + 3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
      }
    }
    Sprite sprite;
    sprite.origin = origin;
    sprite.size = glm::ivec2(design.size);
    // These are the outer edges of the sprite's pixels, not their centres: the panel at x = 2 with
    // size 64 runs from 2 / 1024 to 66 / 1024.
    sprite.uvMin = vec2(origin) / vec2(size_);
    sprite.uvMax = vec2(origin + sprite.size) / vec2(size_);
    sprite.border = design.border;
    sprites_.emplace(design.name, sprite);
  }
}

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Shared() {
  // The language runs this initialiser once, even when several threads arrive together; later
  // calls share the same atlas.
  static const std::shared_ptr<const SpriteAtlas> atlas = std::make_shared<const SpriteAtlas>();
  return atlas;
}

// The pointer leads into the map of this atlas, so it must not outlive the atlas.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  const auto found = sprites_.find(name);
  return found == sprites_.end() ? nullptr : &found->second;
}

// Names come out in the map's sorted order, not in the order of the designs.
std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, sprite] : sprites_) {
    names.push_back(name);
  }
  return names;
}

// The sprite must belong to this atlas. A pixel outside it reads the nearest one at its edge: (-5,
// 10) gives the value at (0, 10).
std::uint8_t SpriteAtlas::AlphaAt(const Sprite& sprite, glm::ivec2 pixel) const {
  const glm::ivec2 at = sprite.origin + glm::clamp(pixel, glm::ivec2(0), sprite.size - 1);
  return pixels_[(static_cast<std::size_t>(at.y) * size_.x + static_cast<std::size_t>(at.x)) * 4 +
                 3];
}

} // namespace citybus
