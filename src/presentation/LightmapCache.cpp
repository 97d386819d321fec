#include "presentation/LightmapCache.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace citybus {

namespace {

constexpr char kMagic[4] = {'C', 'B', 'L', 'M'};

// FNV-1a, 64 bits: enough to tell bakes apart, and the same on every run.
class Hasher {
public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ = (value_ ^ p[i]) * 0x100000001B3ull;
    }
  }
  template <class T> void Value(const T& value) { Bytes(&value, sizeof(T)); }
  template <class T> void List(const std::vector<T>& list) {
    Value(list.size());
    Bytes(list.data(), list.size() * sizeof(T));
  }
  std::uint64_t Result() const { return value_; }

private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

struct Header {
  char magic[4];
  std::int32_t version;
  std::int32_t count;
  std::int32_t resolution;
};

} // namespace

LightmapCache::LightmapCache(std::optional<std::filesystem::path> folder)
    : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> LightmapCache::DefaultFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "citybus";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".cache" / "citybus";
  }
  return std::nullopt;
}

std::uint64_t LightmapCache::Key(const LightBakeInput& input) {
  Hasher hash;
  hash.Value(LightBaker::kVersion);
  hash.Value(input.lightmapCount);
  hash.Value(input.resolution);
  hash.Value(input.surfaces.size());
  for (const BakeSurface& surface : input.surfaces) {
    hash.Value(surface.lightmap);
    hash.List(surface.positions);
    hash.List(surface.normals);
    hash.List(surface.lightmapUvs);
    hash.List(surface.indices);
  }
  hash.List(input.boxes);
  hash.List(input.lamps);
  hash.List(input.glows);
  for (const BakeLookSettings& look : input.looks) {
    hash.Value(look.sky);
    hash.Value(look.shade);
    hash.Value(look.lamps);
    hash.Value(look.range);
    hash.Value(look.coveredLamps);
  }
  return hash.Result();
}

std::string LightmapCache::FileName(std::uint64_t key) {
  return fmt::format("lightmaps-{:016x}.bin", key);
}

std::optional<BakedLightmaps> LightmapCache::Load(std::uint64_t key,
                                                  const LightBakeInput& input) const {
  if (!folder_) {
    return std::nullopt;
  }
  std::ifstream in(*folder_ / FileName(key), std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  Header header{};
  in.read(reinterpret_cast<char*>(&header), sizeof(header));
  if (!in || std::memcmp(header.magic, kMagic, 4) != 0 || header.version != LightBaker::kVersion ||
      header.count != input.lightmapCount || header.resolution != input.resolution) {
    Log::For("looks")->warn("cached lightmaps {} do not match; baking again", FileName(key));
    return std::nullopt;
  }
  BakedLightmaps baked;
  for (auto& look : baked.looks) {
    for (int m = 0; m < header.count; ++m) {
      Bitmap image(header.resolution, header.resolution);
      in.read(reinterpret_cast<char*>(image.Bytes().data()),
              static_cast<std::streamsize>(image.Bytes().size()));
      if (!in) {
        Log::For("looks")->warn("cached lightmaps {} are cut short; baking again", FileName(key));
        return std::nullopt;
      }
      look.push_back(std::move(image));
    }
  }
  return baked;
}

bool LightmapCache::Store(std::uint64_t key, const BakedLightmaps& baked) const {
  if (!folder_ || baked.looks[0].empty()) {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(*folder_, error);
  const std::filesystem::path target = *folder_ / FileName(key);
  const std::filesystem::path temporary =
      *folder_ / fmt::format("{}.{}.tmp", FileName(key), static_cast<long>(getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const Bitmap& first = baked.looks[0].front();
    const Header header{{kMagic[0], kMagic[1], kMagic[2], kMagic[3]},
                        LightBaker::kVersion,
                        static_cast<std::int32_t>(baked.looks[0].size()),
                        first.Width()};
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    for (const auto& look : baked.looks) {
      for (const Bitmap& image : look) {
        out.write(reinterpret_cast<const char*>(image.Bytes().data()),
                  static_cast<std::streamsize>(image.Bytes().size()));
      }
    }
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, error);
      Log::For("looks")->warn("cannot write the lightmap cache in {}; the next load bakes again",
                              folder_->string());
      return false;
    }
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    Log::For("looks")->warn("cannot store cached lightmaps as {}: {}", target.string(),
                            error.message());
    return false;
  }
  return true;
}

LightmapCache::Fetched LightmapCache::Fetch(const LightBakeInput& input) const {
  const std::uint64_t key = Key(input);
  if (std::optional<BakedLightmaps> cached = Load(key, input)) {
    return {std::move(*cached), false};
  }
  Fetched fetched{LightBaker::Bake(input), true};
  Store(key, fetched.lightmaps);
  return fetched;
}

} // namespace citybus
