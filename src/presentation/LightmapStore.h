#pragma once

#include "platform/render/Texture.h"
#include "presentation/LightBakeInput.h"
#include "presentation/LightBaker.h"
#include "presentation/LightmapCache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace citybus {

// The three looks' lightmaps of one dressed world, kept in the bake cache and read one look at
// a time, as the look is installed. A look whose stored bake is gone, cut short or damaged is
// baked again from the world as it stands (and stored again), so a switch never comes up empty
// while the world can still be baked.
class LightmapStore {
public:
  // What the world's bake reads now; called only when the cache fails.
  using BakeInputSource = std::function<LightBakeInput()>;

  LightmapStore(LightmapCache cache, std::uint64_t key, int count, int resolution,
                BakeInputSource rebake);

  // The look's lightmaps (0 day, 1 night, 2 snow) in lightmap index order, as textures that
  // let their pixels go once uploaded; empty (logged) when they can be neither read nor baked.
  std::vector<std::shared_ptr<Texture>> Look(int look);

  // Textures for baked lightmaps: clamped, smooth, their pixels dropped once uploaded.
  static std::vector<std::shared_ptr<Texture>> Textures(std::vector<Bitmap> images);

  // How many looks were baked again because the cache failed.
  int Rebakes() const { return rebakes_; }

private:
  std::vector<Bitmap> Rebake(int look);

  LightmapCache cache_;
  std::uint64_t key_;
  int count_;
  int resolution_;
  BakeInputSource rebake_;
  // A bake made again that could not be stored: held, so the next switch does not bake too.
  std::optional<BakedLightmaps> unstored_;
  int rebakes_ = 0;
};

} // namespace citybus
