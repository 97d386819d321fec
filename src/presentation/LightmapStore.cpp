/*
 * Serves a world's lightmaps one look at a time and bakes them again when the stored ones fail.
 * Look tries a bake held in memory first, then the cache, then Rebake, and Textures wraps what
 * comes out. A rebake replaces the key, count and resolution, so later calls look for the new bake
 * and not the one the store was made with.
 */
#include "presentation/LightmapStore.h"

#include "platform/core/Log.h"

#include <stdexcept>

namespace citybus {

namespace {

constexpr const char* kLookNames[3] = {"day", "night", "snow"};

} // namespace

LightmapStore::LightmapStore(LightmapCache cache, std::uint64_t key, int count, int resolution,
                             BakeInputSource rebake)
    : cache_(std::move(cache)), key_(key), count_(count), resolution_(resolution),
      rebake_(std::move(rebake)) {}

std::vector<std::shared_ptr<Texture>> LightmapStore::Textures(std::vector<Bitmap> images) {
  std::vector<std::shared_ptr<Texture>> textures;
  textures.reserve(images.size());
  for (Bitmap& image : images) {
    auto texture = std::make_shared<Texture>(std::move(image), TextureWrap::Clamp, true);
    texture->DropPixelsOnceUploaded();
    texture->HoldsData();
    textures.push_back(std::move(texture));
  }
  return textures;
}

std::vector<std::shared_ptr<Texture>> LightmapStore::Look(int look) {
  if (look < 0 || look > 2) {
    return {};
  }
  if (unstored_) {
    // Copied, since the held bake has to serve the other looks too.
    return Textures(unstored_->looks[static_cast<std::size_t>(look)]);
  }
  if (std::optional<std::vector<Bitmap>> images =
          cache_.LoadLook(key_, count_, resolution_, look)) {
    return Textures(std::move(*images));
  }
  return Textures(Rebake(look));
}

std::vector<Bitmap> LightmapStore::Rebake(int look) {
  Log::For("looks")->warn(
      "the {} look's lightmaps are not in the cache ({}); baking the world again", kLookNames[look],
      LightmapCache::FileName(key_));
  if (!rebake_) {
    Log::For("looks")->error("the {} look has no lightmaps: nothing to bake them from",
                             kLookNames[look]);
    return {};
  }
  BakedLightmaps baked;
  LightBakeInput input = rebake_();
  try {
    baked = LightBaker::Bake(input);
  } catch (const std::invalid_argument& e) {
    Log::For("looks")->error("the {} look has no lightmaps: the world cannot be baked: {}",
                             kLookNames[look], e.what());
    return {};
  }
  ++rebakes_;
  // The world may have changed since the old key was made; with that key, the next look would miss
  // the bake stored below.
  key_ = LightmapCache::Key(input);
  count_ = input.lightmapCount;
  resolution_ = input.resolution;
  // Copied out first, as `baked` may be moved away below.
  std::vector<Bitmap> images = baked.looks[static_cast<std::size_t>(look)];
  if (!cache_.Store(key_, baked)) {
    unstored_ = std::move(baked);
  }
  return images;
}

} // namespace citybus
