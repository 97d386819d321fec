#pragma once

#include "presentation/LightBaker.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace citybus {

// Baked lightmaps kept on disk between runs, one file per bake named by a hash of everything
// the bake read and the baker's version: a scene load after the first reads the file instead of
// baking. A folder that is missing, unreadable or unwritable only costs a bake. A bake is about
// a hundred megabytes and every change to a world or the baker makes a new one, so the folder
// keeps only the kBakesKept most lately used; other files in it are never touched.
class LightmapCache {
public:
  // Both worlds, as they are and as they were before the last change to them.
  static constexpr std::size_t kBakesKept = 4;

  // nullopt: no cache at all (every fetch bakes).
  explicit LightmapCache(std::optional<std::filesystem::path> folder);

  // $XDG_CACHE_HOME/citybus when that is an absolute path, else ~/.cache/citybus; nullopt
  // without either.
  static std::optional<std::filesystem::path> DefaultFolder();

  // Changes with any input value and with the baker's version.
  static std::uint64_t Key(const LightBakeInput& input);
  // The file a key is stored in, e.g. lightmaps-0123456789abcdef.bin.
  static std::string FileName(std::uint64_t key);

  const std::optional<std::filesystem::path>& Folder() const { return folder_; }

  // Whether a bake of `count` lightmaps of `resolution` texels is stored under the key, whole
  // as far as its header and length tell (its texels are checked as each look is read).
  bool Has(std::uint64_t key, int count, int resolution) const;
  // Marks a stored bake as just used, so the clean-up keeps it longest.
  void MarkUsed(std::uint64_t key) const;
  // One look's lightmaps (0 day, 1 night, 2 snow) of the stored bake, or nullopt when there is
  // none, or it does not match, is cut short or damaged (logged).
  std::optional<std::vector<Bitmap>> LoadLook(std::uint64_t key, int count, int resolution,
                                              int look) const;
  // The stored bake, or nullopt when there is none or it does not hold together.
  std::optional<BakedLightmaps> Load(std::uint64_t key, const LightBakeInput& input) const;
  // Writes through a temporary file, so a reader never sees half a file; false (logged) when
  // it cannot. Then removes the bakes beyond the kBakesKept most lately used.
  bool Store(std::uint64_t key, const BakedLightmaps& baked) const;

  struct Fetched {
    BakedLightmaps lightmaps;
    bool baked = false;
  };
  // From the cache, or baked (and stored) when it is not there.
  Fetched Fetch(const LightBakeInput& input) const;

private:
  void RemoveOldBakes(std::uint64_t kept) const;

  std::optional<std::filesystem::path> folder_;
};

} // namespace citybus
