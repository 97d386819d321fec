/*
 * Turns a cell number into one figure colour in two matching forms: Colour gives the RGB value,
 * and CellUv gives the texture coordinate where that value can be sampled. Cells run through the
 * tables below in one sequence, with the single detail colour last. SharedMaterial paints each
 * cell into a small bitmap through Colour and wraps it in one material kept for the whole program.
 * The painting and CellUv must use the same column and row arithmetic, or parts would sample
 * another cell's colour.
 */
#include "people/PersonPalette.h"

#include "platform/render/Bitmap.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

#include <algorithm>

namespace citybus {
namespace {

// An entry's position is its offset from the first cell of its kind, so reordering a table
// recolours whatever refers to those cell numbers.
constexpr std::array<glm::vec3, PersonPalette::kSkins> kSkin{{
    {0.96f, 0.80f, 0.69f},
    {0.92f, 0.74f, 0.60f},
    {0.87f, 0.67f, 0.52f},
    {0.78f, 0.57f, 0.42f},
    {0.66f, 0.46f, 0.32f},
    {0.55f, 0.37f, 0.25f},
    {0.42f, 0.27f, 0.18f},
    {0.30f, 0.19f, 0.13f},
}};

constexpr std::array<glm::vec3, PersonPalette::kHairs> kHair{{
    {0.06f, 0.05f, 0.05f}, // black
    {0.20f, 0.13f, 0.08f}, // dark brown
    {0.38f, 0.24f, 0.13f}, // brown
    {0.55f, 0.25f, 0.12f}, // auburn
    {0.85f, 0.70f, 0.42f}, // blond
    {0.62f, 0.60f, 0.58f}, // grey
    {0.88f, 0.87f, 0.84f}, // white
    {0.66f, 0.48f, 0.30f}, // light brown
}};

constexpr std::array<glm::vec3, PersonPalette::kCloths> kCloth{{
    {0.10f, 0.15f, 0.32f}, // navy
    {0.70f, 0.12f, 0.12f}, // red
    {0.16f, 0.42f, 0.22f}, // green
    {0.85f, 0.66f, 0.16f}, // mustard
    {0.92f, 0.92f, 0.90f}, // white
    {0.50f, 0.51f, 0.53f}, // grey
    {0.08f, 0.08f, 0.09f}, // black
    {0.10f, 0.50f, 0.52f}, // teal
    {0.45f, 0.08f, 0.15f}, // burgundy
    {0.78f, 0.70f, 0.55f}, // beige
    {0.45f, 0.65f, 0.88f}, // sky blue
    {0.92f, 0.45f, 0.10f}, // orange
    {0.40f, 0.22f, 0.55f}, // purple
    {0.38f, 0.40f, 0.18f}, // olive
    {0.92f, 0.55f, 0.66f}, // pink
    {0.22f, 0.33f, 0.52f}, // denim
    {0.22f, 0.23f, 0.25f}, // charcoal
    {0.93f, 0.88f, 0.74f}, // cream
    {0.42f, 0.27f, 0.15f}, // brown
    {0.08f, 0.26f, 0.15f}, // forest
    {0.95f, 0.82f, 0.20f}, // yellow
    {0.60f, 0.30f, 0.25f}, // rust
    {0.30f, 0.36f, 0.44f}, // slate
    {0.70f, 0.75f, 0.55f}, // sage
}};

constexpr std::array<glm::vec3, PersonPalette::kShoes> kShoe{{
    {0.05f, 0.05f, 0.05f}, // black
    {0.30f, 0.18f, 0.10f}, // brown
    {0.92f, 0.92f, 0.92f}, // white trainers
    {0.45f, 0.45f, 0.47f}, // grey
    {0.62f, 0.45f, 0.28f}, // tan
    {0.12f, 0.14f, 0.28f}, // navy
}};

constexpr glm::vec3 kDetail{0.05f, 0.04f, 0.04f}; // eyes, brows

// The added 0.5 makes the truncating cast round to nearest: 0.96 gives 244.8, then 245.3, stored
// as 245. Clamping first keeps the largest result at 255.5, which still fits a byte.
glm::u8vec4 Byte(const glm::vec3& c) {
  const glm::vec3 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
  return {static_cast<std::uint8_t>(v.r), static_cast<std::uint8_t>(v.g),
          static_cast<std::uint8_t>(v.b), 255};
}

} // namespace

// Tests the kinds in ascending cell order, so each branch needs only an upper bound. Cell 20 is
// past the hairs (8 to 15) and below 40, so it reads kCloth[4]. Out-of-range numbers are clamped:
// a negative one gives the first skin, one above 46 the detail colour.
glm::vec3 PersonPalette::Colour(int cell) {
  cell = std::clamp(cell, 0, kCells - 1);
  if (cell < kHairCell) {
    return kSkin[static_cast<std::size_t>(cell - kSkinCell)];
  }
  if (cell < kClothCell) {
    return kHair[static_cast<std::size_t>(cell - kHairCell)];
  }
  if (cell < kShoeCell) {
    return kCloth[static_cast<std::size_t>(cell - kClothCell)];
  }
  if (cell < kDetailCell) {
    return kShoe[static_cast<std::size_t>(cell - kShoeCell)];
  }
  return kDetail;
}

glm::vec2 PersonPalette::CellUv(int cell) {
  cell = std::clamp(cell, 0, kCells - 1);
  // Cell 16 is column 0, row 2, which gives u = 0.5 / 8 = 0.0625 and v = 1 - 2.5 / 8 = 0.6875. The
  // half-cell offset keeps the sample two texels from its cell's edges.
  const float size = 1.0f / static_cast<float>(kGrid);
  // uv (0, 0) is the image's lower-left corner; cells fill rows from the top.
  const int column = cell % kGrid;
  const int row = cell / kGrid;
  return {(static_cast<float>(column) + 0.5f) * size,
          1.0f - (static_cast<float>(row) + 0.5f) * size};
}

std::shared_ptr<Material> PersonPalette::SharedMaterial() {
  // The static initialiser runs once, even if threads race to the first call. Callers all get the
  // same object, so changing the material changes it for every user.
  static const std::shared_ptr<Material> material = [] {
    const int side = kGrid * kCellPixels;
    // The grid has 64 cells and the palette fills 47, so cells 47 to 63 stay magenta, which makes
    // a wrong coordinate easy to spot.
    Bitmap image(side, side, {255, 0, 255, 255});
    for (int cell = 0; cell < kCells; ++cell) {
      const glm::u8vec4 colour = Byte(Colour(cell));
      const int x0 = (cell % kGrid) * kCellPixels;
      const int y0 = (cell / kGrid) * kCellPixels;
      for (int y = 0; y < kCellPixels; ++y) {
        for (int x = 0; x < kCellPixels; ++x) {
          image.Set(x0 + x, y0 + y, colour);
        }
      }
    }
    auto made = std::make_shared<Material>(glm::vec4(1.0f));
    made->name = "PersonPalette";
    made->texture = std::make_shared<Texture>(std::move(image), TextureWrap::Clamp, false);
    made->specular = 0.08f;
    made->shininess = 16.0f;
    return made;
  }();
  return material;
}

} // namespace citybus
