/*
 * Keeps finished light bakes on disk and hands them back when the same input comes round again.
 * Fetch turns the input into a key, tries Load, and on a miss runs the baker and passes the result
 * to Store. Has and LoadLook both start with ReadHeader, which settles whether a file fits the
 * request; LoadLook then checks the texels too. The object holds just the folder, so what one call
 * leaves for the next lies in the files: their names carry the key, and their write times say
 * which were used last.
 */
#include "presentation/LightmapCache.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace citybus {

namespace {

constexpr char kMagic[4] = {'C', 'B', 'L', '2'};
// The file's layout; part of the key, so a file of another layout is never looked for.
constexpr std::int32_t kLayout = 2;

// FNV-1a, 64 bits: enough to tell bakes apart, and the same on every run.
class Hasher {
public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ = (value_ ^ p[i]) * 0x100000001B3ull;
    }
  }
  // Hashes the object's memory as it stands, so T has to be plain data: a pointer or container
  // would add an address, not what it points to.
  template <class T> void Value(const T& value) { Bytes(&value, sizeof(T)); }
  template <class T> void List(const std::vector<T>& list) {
    // The length goes in first, so moving an element from the end of one list to the start of the
    // next changes the key, though the joined bytes are the same.
    Value(list.size());
    Bytes(list.data(), list.size() * sizeof(T));
  }
  std::uint64_t Result() const { return value_; }

private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Then the three looks' texels, day, night, snow, each look's lightmaps in index order.
struct Header {
  // Written and read as raw memory: 16 bytes of small fields, then three 8-byte sums, 40 bytes in
  // all. If the fields change, kLayout has to change too, so that new files get other names.
  char magic[4];
  std::int32_t version;
  std::int32_t count;
  std::int32_t resolution;
  // Of each look's texels, so a look read alone is known whole.
  std::uint64_t checksums[3];
};

// Four bytes a texel. Widened before multiplying: 32 lightmaps of 4096 texels a side come to
// 2,147,483,648 bytes, one more than an int holds.
std::uint64_t LookBytes(int count, int resolution) {
  return static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(resolution) *
         static_cast<std::uint64_t>(resolution) * 4u;
}

// A word at a time: quick enough to check a look on every load.
std::uint64_t Checksum(const std::vector<Bitmap>& look) {
  std::uint64_t value = 0xCBF29CE484222325ull;
  for (const Bitmap& image : look) {
    const std::vector<std::uint8_t>& bytes = image.Bytes();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      value = (value ^ word) * 0x100000001B3ull;
    }
    // The bytes left when an image's size is not a multiple of 8: 36 bytes make four words and 4
    // single bytes.
    for (; i < bytes.size(); ++i) {
      value = (value ^ bytes[i]) * 0x100000001B3ull;
    }
  }
  return value;
}

// The header of a stored bake of `count` lightmaps of `resolution` texels whose length is
// right; nullopt (with the reason) otherwise.
std::optional<Header> ReadHeader(std::ifstream& in, const std::filesystem::path& file, int count,
                                 int resolution, std::string& why) {
  Header header{};
  in.read(reinterpret_cast<char*>(&header), sizeof(header));
  // The stream is tested first, as the fields mean nothing after a short read. Count and
  // resolution must agree with the caller's, because LoadLook works out its offsets from them.
  if (!in || std::memcmp(header.magic, kMagic, 4) != 0 || header.version != LightBaker::kVersion ||
      header.count != count || header.resolution != resolution) {
    why = "do not match";
    return std::nullopt;
  }
  std::error_code error;
  // The length has to be exact: 2 lightmaps of 1024 texels make 8,388,608 bytes a look, so the
  // file must have 40 + 3 x 8,388,608 = 25,165,864 bytes.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size != sizeof(Header) + 3 * LookBytes(count, resolution)) {
    why = "are cut short";
    return std::nullopt;
  }
  return header;
}

} // namespace

LightmapCache::LightmapCache(std::optional<std::filesystem::path> folder)
    : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> LightmapCache::DefaultFolder() {
  // A relative path would make the cache depend on the directory the program was started from; an
  // empty one fails the same test.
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
  hash.Value(kLayout);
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
  // Taken field by field, so a new setting changes the key only once it is added here.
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
  // Padded to 16 digits, so that names are equally long, which RemoveOldBakes relies on: key 255
  // gives lightmaps-00000000000000ff.bin.
  return fmt::format("lightmaps-{:016x}.bin", key);
}

bool LightmapCache::Has(std::uint64_t key, int count, int resolution) const {
  if (!folder_) {
    return false;
  }
  const std::filesystem::path file = *folder_ / FileName(key);
  std::ifstream in(file, std::ios::binary);
  std::string why;
  return in && ReadHeader(in, file, count, resolution, why).has_value();
}

void LightmapCache::MarkUsed(std::uint64_t key) const {
  if (!folder_) {
    return;
  }
  std::error_code error;
  // The write time doubles as the time of last use, which RemoveOldBakes sorts by. A failure lands
  // in `error` and is ignored.
  std::filesystem::last_write_time(*folder_ / FileName(key),
                                   std::filesystem::file_time_type::clock::now(), error);
}

void LightmapCache::RemoveOldBakes(std::uint64_t kept) const {
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> bakes;
  for (const auto& entry : std::filesystem::directory_iterator(*folder_, error)) {
    const std::string name = entry.path().filename().string();
    // A temporary file from Store ends in .tmp and so is passed over.
    if (entry.is_regular_file(error) && name.size() == FileName(0).size() &&
        name.starts_with("lightmaps-") && name.ends_with(".bin") && name != FileName(kept)) {
      bakes.emplace_back(entry.last_write_time(error), entry.path());
    }
  }
  if (bakes.size() < kBakesKept) {
    return;
  }
  std::sort(bakes.begin(), bakes.end(), [](const auto& a, const auto& b) { return a > b; });
  // The kept file is not in the list, so kBakesKept - 1 others may stay: with 5 others, newest
  // first, those at 3 and 4 go.
  for (std::size_t i = kBakesKept - 1; i < bakes.size(); ++i) {
    if (std::filesystem::remove(bakes[i].second, error)) {
      Log::For("looks")->info("removed the old cached lightmaps {}",
                              bakes[i].second.filename().string());
    }
  }
}

std::optional<std::vector<Bitmap>> LightmapCache::LoadLook(std::uint64_t key, int count,
                                                           int resolution, int look) const {
  if (!folder_ || look < 0 || look > 2) {
    return std::nullopt;
  }
  const std::filesystem::path file = *folder_ / FileName(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string why;
  const std::optional<Header> header = ReadHeader(in, file, count, resolution, why);
  if (!header) {
    Log::For("looks")->warn("cached lightmaps {} {}; baking again", FileName(key), why);
    return std::nullopt;
  }
  // The look starts after the header and the looks before it: night, at 8,388,608 bytes a look,
  // starts at byte 8,388,648.
  in.seekg(static_cast<std::streamoff>(sizeof(Header) + static_cast<std::uint64_t>(look) *
                                                            LookBytes(count, resolution)));
  std::vector<Bitmap> images;
  for (int m = 0; m < count; ++m) {
    Bitmap image(resolution, resolution);
    in.read(reinterpret_cast<char*>(image.Bytes().data()),
            static_cast<std::streamsize>(image.Bytes().size()));
    if (!in) {
      Log::For("looks")->warn("cached lightmaps {} are cut short; baking again", FileName(key));
      return std::nullopt;
    }
    images.push_back(std::move(image));
  }
  // The sum covers this look alone, so damage in one look leaves the others readable.
  if (Checksum(images) != header->checksums[look]) {
    Log::For("looks")->warn("cached lightmaps {} are damaged; baking again", FileName(key));
    return std::nullopt;
  }
  return images;
}

std::optional<BakedLightmaps> LightmapCache::Load(std::uint64_t key,
                                                  const LightBakeInput& input) const {
  BakedLightmaps baked;
  // All or nothing: one look that fails drops the whole bake.
  for (int look = 0; look < 3; ++look) {
    std::optional<std::vector<Bitmap>> images =
        LoadLook(key, input.lightmapCount, input.resolution, look);
    if (!images) {
      return std::nullopt;
    }
    baked.looks[static_cast<std::size_t>(look)] = std::move(*images);
  }
  return baked;
}

bool LightmapCache::Store(std::uint64_t key, const BakedLightmaps& baked) const {
  // The header takes its resolution from the first day lightmap, so there has to be one.
  if (!folder_ || baked.looks[0].empty()) {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(*folder_, error);
  const std::filesystem::path target = *folder_ / FileName(key);
  // The process id keeps two running copies that store the same bake from writing into one file.
  // It lies in the target's folder, so the rename stays on one file system.
  const std::filesystem::path temporary =
      *folder_ / fmt::format("{}.{}.tmp", FileName(key), static_cast<long>(getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const Bitmap& first = baked.looks[0].front();
    const Header header{
        {kMagic[0], kMagic[1], kMagic[2], kMagic[3]},
        LightBaker::kVersion,
        static_cast<std::int32_t>(baked.looks[0].size()),
        first.Width(),
        {Checksum(baked.looks[0]), Checksum(baked.looks[1]), Checksum(baked.looks[2])}};
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    for (const auto& look : baked.looks) {
      for (const Bitmap& image : look) {
        out.write(reinterpret_cast<const char*>(image.Bytes().data()),
                  static_cast<std::streamsize>(image.Bytes().size()));
      }
    }
    // Flushed before the test, so that a full disk shows up here and not in the destructor, where
    // the error would be lost. The block's end closes the file before the rename.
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
  RemoveOldBakes(key);
  return true;
}

LightmapCache::Fetched LightmapCache::Fetch(const LightBakeInput& input) const {
  const std::uint64_t key = Key(input);
  if (std::optional<BakedLightmaps> cached = Load(key, input)) {
    MarkUsed(key);
    return {std::move(*cached), false};
  }
  Fetched fetched{LightBaker::Bake(input), true};
  // The result is not needed: a bake that cannot be stored is returned all the same.
  Store(key, fetched.lightmaps);
  return fetched;
}

} // namespace citybus
