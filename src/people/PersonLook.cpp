/*
 * Turns a variant number into a repeatable look. ForVariant wraps the number, seeds a small hash
 * generator with it and mixes its draws with fixed steps through the height slots, skins and
 * cloths. The fields share one stream of draws, so inserting or removing a draw changes the ones
 * after it.
 */
#include "people/PersonLook.h"

#include "people/PersonPalette.h"
#include "platform/core/HashNoise.h"

#include <cstdint>

namespace citybus {
namespace {

class Draw {
public:
  explicit Draw(int variant) : state_(HashMix(static_cast<std::uint64_t>(variant) * 7919u + 17u)) {}
  int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }
  // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  bool Chance(float p) { return Unit() < p; }

private:
  std::uint64_t Next() { return state_ = HashMix(state_); }
  std::uint64_t state_;
};

int Cloth(int index) {
  return PersonPalette::kClothCell + index % PersonPalette::kCloths;
}

} // namespace

PersonLook PersonLook::ForVariant(int variant, int variants) {
  // The second remainder brings negative numbers into range: -1 of 30 becomes 29.
  const int v = variants > 0 ? ((variant % variants) + variants) % variants : 0;
  Draw draw(v);
  PersonLook look;
  // Heights spread evenly over the range in a shuffled order, so any run of variants shows
  // short and tall figures alike; the draw adds a little on top.
  const float slot = static_cast<float>((v * 11) % 30) / 29.0f;
  // 11 shares no factor with 30, so variants 0 to 29 each get their own slot. The slots span 1.518
  // to 1.932 m and the draw adds at most 1 cm either way, which keeps the height inside its
  // limits.
  look.height = kMinHeight + (kMaxHeight - kMinHeight) * (0.04f + 0.92f * slot) +
                (draw.Unit() - 0.5f) * 0.02f;
  look.build = 0.86f + 0.34f * draw.Unit();
  look.skin = PersonPalette::kSkinCell + (v * 3 + draw.Below(3)) % PersonPalette::kSkins;
  look.hair = PersonPalette::kHairCell + draw.Below(PersonPalette::kHairs);
  const int style = draw.Below(10);
  look.hairStyle = style < 4   ? HairStyle::Short
                   : style < 7 ? HairStyle::Long
                   : style < 9 ? HairStyle::Bun
                               : HairStyle::Bald;
  const int hat = draw.Below(10);
  look.hat = hat < 7    ? HatKind::None
             : hat == 7 ? HatKind::Cap
             : hat == 8 ? HatKind::Beanie
                        : HatKind::Brimmed;
  look.hatColour = Cloth(draw.Below(PersonPalette::kCloths));
  // Tops step through the cloths so neighbouring variants never dress alike.
  look.top = Cloth(v * 7 + draw.Below(2));
  look.coat = draw.Chance(0.3f);
  // A coat skips this draw altogether, so the later draws of a coated figure come from one place
  // earlier in the stream.
  look.shortSleeves = !look.coat && draw.Chance(0.35f);
  look.skirt = draw.Chance(0.25f);
  look.bottom = Cloth(v * 5 + 11 + draw.Below(3));
  if (look.bottom == look.top) {
    look.bottom = Cloth(look.bottom - PersonPalette::kClothCell + 6);
  }
  look.shoes = PersonPalette::kShoeCell + draw.Below(PersonPalette::kShoes);
  const int bag = draw.Below(10);
  look.bag = bag < 7 ? BagKind::None : bag < 9 ? BagKind::Handbag : BagKind::Backpack;
  look.bagColour = Cloth(draw.Below(PersonPalette::kCloths));
  return look;
}

} // namespace citybus
