/*
 * Drives the on-disk lightmap cache through real files in temporary folders. A bake input is
 * hashed to a key, the key names the file, and a fetch either reads that file or bakes and writes
 * it. The tests then change the folder between calls (older files, cut or altered bytes, a path
 * that cannot be created) and compare texel bytes with a reference bake, so a read and a bake must
 * agree exactly. Log captures are opened before the calls whose reports they check.
 */
#include "presentation/LightmapCache.h"

#include "presentation/LightBaker.h"
#include "presentation/SmallBakeInput.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::LogCapture;
using testing::TempDir;

// Sets an environment variable for the life of the test and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before Set runs, because a later setenv or unsetenv
    // may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    Set(value);
  }
  // An empty old_ means the variable was not set before, so it is removed again rather than left
  // as an empty string, which a program can tell apart from unset.
  ~ScopedEnv() { Set(old_); }

private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Only the pointer is kept and the destructor still reads it, so the name must outlive this
  // object. String literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LightmapCacheTest, TheKeyFollowsEveryInputValue) {
  const LightBakeInput base = testing::SmallBakeInput();
  const std::uint64_t key = LightmapCache::Key(base);
  // A second input built from scratch must give the same key. If the key depended on addresses or
  // on leftover memory, a stored bake would not be found again.
  EXPECT_EQ(LightmapCache::Key(testing::SmallBakeInput()), key);
  // The lambdas capture nothing, so they convert to plain function pointers. A new input field
  // that affects the bake needs a row here, with a value that differs from the one in the small
  // input.
  const struct {
    const char* what;
    void (*change)(LightBakeInput&);
  } cases[] = {
      {"resolution", [](LightBakeInput& i) { i.resolution = 32; }},
      {"lightmap count", [](LightBakeInput& i) { i.lightmapCount = 2; }},
      {"a corner", [](LightBakeInput& i) { i.surfaces[0].positions[2].x += 0.01f; }},
      {"a normal",
       [](LightBakeInput& i) {
         i.surfaces[0].normals[1] = {0, 0, 1};
       }},
      {"a uv", [](LightBakeInput& i) { i.surfaces[0].lightmapUvs[1].y = 0.5f; }},
      {"the triangles",
       [](LightBakeInput& i) { std::swap(i.surfaces[0].indices[1], i.surfaces[0].indices[2]); }},
      {"a box", [](LightBakeInput& i) { i.boxes[0].max.y = 11.0f; }},
      {"a lamp", [](LightBakeInput& i) { i.lamps[0].intensity = 2.0f; }},
      {"a glow", [](LightBakeInput& i) { i.glows.push_back(BakeGlow{}); }},
      {"a look", [](LightBakeInput& i) { i.looks[2].shade.g = 0.25f; }},
      {"lamps in a look", [](LightBakeInput& i) { i.looks[0].lamps = true; }},
      {"covered lamps by day", [](LightBakeInput& i) { i.looks[0].coveredLamps = 0.05f; }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh input. If the changes piled up, the first one would already
    // make the key differ and a later field left out of the key would go unnoticed.
    LightBakeInput changed = testing::SmallBakeInput();
    c.change(changed);
    EXPECT_NE(LightmapCache::Key(changed), key) << c.what;
  }
  // The name pads the key to sixteen lower-case hex digits: 0xABC has three, so thirteen zeros
  // come before it.
  EXPECT_EQ(LightmapCache::FileName(0xABCull), "lightmaps-0000000000000abc.bin");
}

TEST(LightmapCacheTest, TheFirstFetchBakesAndStoresAndTheSecondOnlyReads) {
  TempDir dir;
  // The subfolder is not made here, so the first fetch has to create it before it can store
  // anything.
  const LightmapCache cache(dir.Path() / "citybus");
  const LightBakeInput input = testing::SmallBakeInput();
  const LightmapCache::Fetched first = cache.Fetch(input);
  EXPECT_TRUE(first.baked);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "citybus" /
                                               LightmapCache::FileName(LightmapCache::Key(input))));
  const LightmapCache::Fetched second = cache.Fetch(input);
  EXPECT_FALSE(second.baked);
  for (std::size_t look = 0; look < 3; ++look) {
    // This must stop the test when it fails, since the next line indexes element 0.
    ASSERT_EQ(second.lightmaps.looks[look].size(), 1u);
    EXPECT_EQ(second.lightmaps.looks[look][0].Bytes(), first.lightmaps.looks[look][0].Bytes());
  }
  // Nothing but the one file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "citybus"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(LightmapCacheTest, WithoutACacheOrWithOneThatCannotBeWrittenEveryFetchBakes) {
  TempDir dir;
  testing::WriteFile(dir.Path() / "blocker", "a file where the folder should be");
  LogCapture log("looks");
  // The first round has no folder at all. The second puts the folder beneath a regular file, so
  // creating it fails. Both must still hand back lightmaps, baked anew on each fetch.
  for (const std::optional<std::filesystem::path>& folder :
       {std::optional<std::filesystem::path>(),
        std::optional(dir.Path() / "blocker" / "citybus")}) {
    const LightmapCache cache(folder);
    const LightmapCache::Fetched first = cache.Fetch(testing::SmallBakeInput());
    const LightmapCache::Fetched second = cache.Fetch(testing::SmallBakeInput());
    EXPECT_TRUE(first.baked);
    EXPECT_TRUE(second.baked);
    // Two separate bakes of equal input are compared here, so this also requires that baking gives
    // the same bytes each time.
    EXPECT_EQ(second.lightmaps.looks[1][0].Bytes(), first.lightmaps.looks[1][0].Bytes());
  }
  EXPECT_TRUE(log.Reported("cannot"));
}

// Six older bakes of other worlds, an hour apart, and two files that are not bakes at all; the
// second oldest bake was used a moment ago.
TEST(LightmapCacheTest, StoringABakeKeepsOnlyTheMostLatelyUsedOthers) {
  TempDir dir;
  const LightmapCache cache(dir.Path());
  // The time comes from the file clock, because last_write_time takes its time points and other
  // clocks may use another epoch.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::vector<std::filesystem::path> old;
  for (int i = 0; i < 6; ++i) {
    old.push_back(dir.Path() / LightmapCache::FileName(0x1000u + static_cast<unsigned>(i)));
    testing::WriteFile(old.back(), "an older bake");
    // File 0 becomes ten hours old and file 5 five hours old, so a higher index means a more
    // recent bake.
    std::filesystem::last_write_time(old.back(), now - std::chrono::hours(10 - i));
  }
  const std::filesystem::path notes = dir.Path() / "notes.txt";
  // This name has the prefix and ending of a bake but no sixteen-digit key between them, so
  // matching on those two alone would wrongly count it as one.
  const std::filesystem::path alike = dir.Path() / "lightmaps-mine.bin";
  for (const auto& other : {notes, alike}) {
    testing::WriteFile(other, "not a bake");
    // At twenty hours these are older than all the bakes, so pruning by age without checking names
    // would remove them first.
    std::filesystem::last_write_time(other, now - std::chrono::hours(20));
  }
  // Key 0x1001 belongs to file 1, which was nine hours old. Marking it used must move it ahead of
  // files 2 to 5, which were written later.
  cache.MarkUsed(0x1001u);

  const LightBakeInput input = testing::SmallBakeInput();
  // The pruning happens as part of this store, so the fetch has to bake. If it only read, the
  // checks below would show nothing.
  ASSERT_TRUE(cache.Fetch(input).baked);

  const std::filesystem::path stored =
      dir.Path() / LightmapCache::FileName(LightmapCache::Key(input));
  EXPECT_TRUE(std::filesystem::exists(stored));
  // Kept: the new bake, the one just used and the two newest of the rest.
  for (int i = 0; i < 6; ++i) {
    // With file 1 renewed, the order from newest is 1, 5, 4, 3, 2, 0. Three older bakes stay
    // beside the new one, so 3, 2 and 0 go.
    EXPECT_EQ(std::filesystem::exists(old[static_cast<std::size_t>(i)]), i == 1 || i >= 4) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(notes));
  EXPECT_TRUE(std::filesystem::exists(alike));
  // Reading a stored bake removes nothing.
  EXPECT_FALSE(cache.Fetch(input).baked);
  EXPECT_TRUE(std::filesystem::exists(old[1]));
  EXPECT_TRUE(std::filesystem::exists(old[4]));
}

TEST(LightmapCacheTest, ADamagedFileIsBakedAgainAndReplaced) {
  TempDir dir;
  const LightmapCache cache(dir.Path());
  const LightBakeInput input = testing::SmallBakeInput();
  const std::filesystem::path file =
      dir.Path() / LightmapCache::FileName(LightmapCache::Key(input));
  const LightmapCache::Fetched good = cache.Fetch(input);
  // The untouched file serves both as the source of each damaged copy and as the exact content a
  // repair must restore.
  const std::string bytes = testing::ReadFile(file);
  LogCapture log("looks");
  // The three damages are a file cut in half, one of four bytes only, and one of full length whose
  // first four bytes are wrong, which a length check alone would let through.
  for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), std::string("CBLM"),
                                     std::string("junk") + bytes.substr(4)}) {
    testing::WriteFile(file, damaged);
    const LightmapCache::Fetched again = cache.Fetch(input);
    EXPECT_TRUE(again.baked);
    EXPECT_EQ(again.lightmaps.looks[2][0].Bytes(), good.lightmaps.looks[2][0].Bytes());
    // The repaired file must match byte for byte, so nothing that varies between runs, such as a
    // time, may be written into it.
    EXPECT_EQ(testing::ReadFile(file), bytes);
  }
  // Each of the three damaged files is reported once. The first fetch ran before the capture and
  // is not counted.
  EXPECT_EQ(log.CountReported("baking again"), 3);
}

TEST(LightmapCacheTest, EachLookIsReadAloneWithTheTexelsOfTheWholeBake) {
  TempDir dir;
  const LightmapCache cache(dir.Path());
  LightBakeInput input = testing::SmallBakeInput();
  input.lightmapCount = 2;
  // A copy of the only surface is moved to lightmap 1, so both lightmaps have something to bake.
  BakeSurface second = input.surfaces[0];
  second.lightmap = 1;
  input.surfaces.push_back(second);
  // The key is taken after the input is complete. Taken earlier, it would name the bake of a
  // different world.
  const std::uint64_t key = LightmapCache::Key(input);
  EXPECT_FALSE(cache.Has(key, 2, 16));
  const BakedLightmaps baked = LightBaker::Bake(input);
  ASSERT_TRUE(cache.Store(key, baked));
  EXPECT_TRUE(cache.Has(key, 2, 16));
  // Another count or size is another bake.
  EXPECT_FALSE(cache.Has(key, 1, 16));
  EXPECT_FALSE(cache.Has(key, 2, 32));
  EXPECT_FALSE(cache.Has(key + 1, 2, 16));
  for (int look = 0; look < 3; ++look) {
    // One look is read at a time and compared with the same look of the bake in memory, so a wrong
    // offset into the file shows up as another look's texels.
    const std::optional<std::vector<Bitmap>> read = cache.LoadLook(key, 2, 16, look);
    ASSERT_TRUE(read.has_value()) << "look " << look;
    ASSERT_EQ(read->size(), 2u);
    for (std::size_t m = 0; m < 2; ++m) {
      EXPECT_EQ((*read)[m].Bytes(), baked.looks[static_cast<std::size_t>(look)][m].Bytes())
          << "look " << look << ", lightmap " << m;
    }
  }
  // Looks run from 0 to 2, so 3 yields nothing even though the file is whole.
  EXPECT_FALSE(cache.LoadLook(key, 2, 16, 3).has_value());
  EXPECT_FALSE(LightmapCache(std::nullopt).LoadLook(key, 2, 16, 0).has_value());
}

// One texel changed in the night look's part of the file: that look is refused as damaged,
// the others still read, and a fetch bakes again and mends the file.
TEST(LightmapCacheTest, ALookWithAChangedTexelIsRefusedAndTheOthersStillRead) {
  TempDir dir;
  const LightmapCache cache(dir.Path());
  const LightBakeInput input = testing::SmallBakeInput();
  const std::uint64_t key = LightmapCache::Key(input);
  const LightmapCache::Fetched good = cache.Fetch(input);
  const std::filesystem::path file = dir.Path() / LightmapCache::FileName(key);
  const std::string bytes = testing::ReadFile(file);
  // A look here is one lightmap of 16 x 16 texels at four bytes each, 1024 bytes, so the three
  // looks fill the last 3072 bytes of the file.
  const std::size_t lookBytes = 16 * 16 * 4;
  // The looks are the file's tail, day, night, snow.
  const std::size_t header = bytes.size() - 3 * lookBytes;
  std::string damaged = bytes;
  // Byte 100 of the second look lies in texel 25. Flipping one bit with exclusive or changes the
  // byte whatever it held, and the cast brings the int result back to a char.
  damaged[header + lookBytes + 100] = static_cast<char>(damaged[header + lookBytes + 100] ^ 0x10);
  testing::WriteFile(file, damaged);
  LogCapture log("looks");
  // Has looks at the file's shape and not at its texels, so a true answer does not promise that
  // each look will load.
  EXPECT_TRUE(cache.Has(key, 1, 16)) << "the length and header still hold";
  EXPECT_FALSE(cache.LoadLook(key, 1, 16, 1).has_value());
  EXPECT_TRUE(log.Reported("damaged"));
  ASSERT_TRUE(cache.LoadLook(key, 1, 16, 2).has_value());
  EXPECT_EQ(cache.LoadLook(key, 1, 16, 2)->front().Bytes(), good.lightmaps.looks[2][0].Bytes());
  // A fetch needs all three looks, so one bad look is enough to make it bake the whole set again.
  const LightmapCache::Fetched again = cache.Fetch(input);
  EXPECT_TRUE(again.baked);
  EXPECT_EQ(testing::ReadFile(file), bytes);
}

// Environment variables belong to the whole process, so each case sits in its own block and its
// values are put back before the next one starts.
TEST(LightmapCacheTest, TheFolderIsTheUsersCacheFolder) {
  {
    ScopedEnv xdg("XDG_CACHE_HOME", "/var/tmp/somewhere");
    EXPECT_EQ(LightmapCache::DefaultFolder(), std::filesystem::path("/var/tmp/somewhere/citybus"));
  }
  {
    // A relative XDG_CACHE_HOME is not a cache folder.
    ScopedEnv xdg("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(LightmapCache::DefaultFolder(), std::filesystem::path("/home/player/.cache/citybus"));
  }
  {
    // With neither variable set there is no place to derive a folder from, and the result is no
    // folder rather than a relative path.
    ScopedEnv xdg("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(LightmapCache::DefaultFolder(), std::nullopt);
  }
}

} // namespace
} // namespace citybus
