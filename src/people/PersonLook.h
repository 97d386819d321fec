#pragma once

#include <compare>

namespace citybus {

enum class HairStyle { Short, Long, Bun, Bald };
enum class HatKind { None, Cap, Beanie, Brimmed };
enum class BagKind { None, Handbag, Backpack };

// What one figure looks like: body and clothes as palette cells (PersonPalette) and shapes.
// Pure data; the same variant always gives the same look.
struct PersonLook {
  float height = 1.72f; // metres, feet to crown
  float build = 1.0f;   // width and depth of the body, 1 average
  int skin = 0;
  int hair = 0;
  HairStyle hairStyle = HairStyle::Short;
  HatKind hat = HatKind::None;
  int hatColour = 0;
  int top = 0; // shirt, jumper or coat
  bool coat = false;
  bool shortSleeves = false;
  int bottom = 0; // trousers or skirt
  bool skirt = false;
  int shoes = 0;
  BagKind bag = BagKind::None;
  int bagColour = 0;

  static constexpr float kMinHeight = 1.50f;
  static constexpr float kMaxHeight = 1.95f;

  // Any whole number; it wraps into the figures' range of looks.
  static PersonLook ForVariant(int variant, int variants);

  auto operator<=>(const PersonLook&) const = default;
};

} // namespace citybus
