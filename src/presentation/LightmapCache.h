#pragma once

#include "presentation/LightBaker.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace citybus {

// Baked lightmaps kept on disk between runs, one file per bake named by a hash of everything
// the bake read and the baker's version: a scene load after the first reads the file instead of
// baking. A folder that is missing, unreadable or unwritable only costs a bake.
class LightmapCache {
public:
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

  // The stored bake, or nullopt when there is none or it does not hold together.
  std::optional<BakedLightmaps> Load(std::uint64_t key, const LightBakeInput& input) const;
  // Writes through a temporary file, so a reader never sees half a file; false (logged) when
  // it cannot.
  bool Store(std::uint64_t key, const BakedLightmaps& baked) const;

  struct Fetched {
    BakedLightmaps lightmaps;
    bool baked = false;
  };
  // From the cache, or baked (and stored) when it is not there.
  Fetched Fetch(const LightBakeInput& input) const;

private:
  std::optional<std::filesystem::path> folder_;
};

} // namespace citybus
