#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>

namespace citybus {

class Material;

// Every colour a figure is made of, in one small texture shared by all figures: a part's
// vertices all sample the middle of its colour's cell, so a figure's whole body, skin, hair and
// clothes included, draws with one material and each limb costs a single draw call.
class PersonPalette {
public:
  static constexpr int kSkins = 8;
  static constexpr int kHairs = 8;
  static constexpr int kCloths = 24;
  static constexpr int kShoes = 6;
  // Cells: skins, then hairs, then cloths, then shoes, then the face's dark details.
  static constexpr int kSkinCell = 0;
  static constexpr int kHairCell = kSkinCell + kSkins;
  static constexpr int kClothCell = kHairCell + kHairs;
  static constexpr int kShoeCell = kClothCell + kCloths;
  static constexpr int kDetailCell = kShoeCell + kShoes;
  static constexpr int kCells = kDetailCell + 1;

  static glm::vec3 Colour(int cell);
  // Where a cell's colour is sampled.
  static glm::vec2 CellUv(int cell);
  // The one material all figures share (made on first use).
  static std::shared_ptr<Material> SharedMaterial();

  static constexpr int kGrid = 8;       // cells a row and a column
  static constexpr int kCellPixels = 4; // texels a cell's side
};

} // namespace citybus
