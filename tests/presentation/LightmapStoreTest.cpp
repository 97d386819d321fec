/*
 * Checks how a lightmap store serves one look at a time as textures, and what it does when the
 * cache cannot supply them. The fixture bakes a small world once and stores it. Each test then
 * asks a store for looks after leaving the file alone, spoiling it or removing it. When a read
 * fails, the store calls back for the world's input, bakes it and tries to store the result, and
 * the fixture counts those calls.
 */
#include "presentation/LightmapStore.h"

#include "presentation/SmallBakeInput.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace citybus {
namespace {

using testing::LogCapture;
using testing::TempDir;

// A world's bake stored in a cache folder, and a store over it whose rebakes are counted.
class LightmapStoreTest : public ::testing::Test {
protected:
  // The members are ready before this body runs. The check is an EXPECT because fatal assertions
  // return from the function, which a constructor does not allow.
  LightmapStoreTest() { EXPECT_TRUE(LightmapCache(dir.Path()).Store(key, baked)); }

  LightmapStore MakeStore(std::optional<std::filesystem::path> folder) {
    // The callback holds the fixture's this pointer, so a store made here must not outlive the
    // test.
    return LightmapStore(LightmapCache(std::move(folder)), key, 1, 16, [this] {
      ++rebakes;
      return input;
    });
  }
  std::filesystem::path File() const { return dir.Path() / LightmapCache::FileName(key); }
  void ExpectLook(const std::vector<std::shared_ptr<Texture>>& textures, int look) const {
    ASSERT_EQ(textures.size(), 1u) << "look " << look;
    EXPECT_EQ(textures[0]->Pixels().Bytes(), baked.looks[static_cast<std::size_t>(look)][0].Bytes())
        << "look " << look;
  }

  TempDir dir;
  // The order of these members matters: the key and the bake are both computed from input, and
  // members are initialised in the order they are declared.
  const LightBakeInput input = testing::SmallBakeInput();
  const std::uint64_t key = LightmapCache::Key(input);
  const BakedLightmaps baked = LightBaker::Bake(input);
  int rebakes = 0;
};

TEST_F(LightmapStoreTest, ALookIsReadFromTheCacheAsTexturesThatLetTheirPixelsGoOnceUploaded) {
  LightmapStore store = MakeStore(dir.Path());
  // The looks are asked for out of order, so a read cannot depend on the one before it.
  for (int look : {1, 0, 2}) {
    const std::vector<std::shared_ptr<Texture>> textures = store.Look(look);
    ExpectLook(textures, look);
    // A failed ASSERT inside ExpectLook only leaves that helper, so emptiness is checked again
    // before indexing.
    ASSERT_FALSE(textures.empty());
    EXPECT_TRUE(textures[0]->DropsPixelsOnceUploaded());
    EXPECT_EQ(textures[0]->Wrap(), TextureWrap::Clamp);
    EXPECT_TRUE(textures[0]->Smooth());
  }
  EXPECT_EQ(rebakes, 0);
  EXPECT_EQ(store.Rebakes(), 0);
  EXPECT_TRUE(store.Look(3).empty());
  EXPECT_TRUE(store.Look(-1).empty());
}

// The file gone, cut short, with a texel changed or a foreign header: the look is baked again
// from the world, stored again as it was, and the next look reads from the mended file.
TEST_F(LightmapStoreTest, AMissingOrDamagedFileIsBakedAgainAndStoredAgain) {
  const std::string bytes = testing::ReadFile(File());
  const std::size_t lookBytes = 16 * 16 * 4;
  // The snow look is the last 1024 bytes, and byte 7 of it belongs to its second texel. The file's
  // length and header stay valid.
  std::string changed = bytes;
  changed[bytes.size() - lookBytes + 7] =
      static_cast<char>(changed[bytes.size() - lookBytes + 7] ^ 1);
  const struct {
    const char* what;
    std::optional<std::string> file;
  } cases[] = {
      {"gone", std::nullopt},
      {"cut short", bytes.substr(0, bytes.size() - 10)},
      {"a texel changed in the snow look", changed},
      {"a foreign header", "junk" + bytes.substr(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is removed in each round, since the round before left a mended one. The "gone" case
    // then writes nothing in its place.
    std::filesystem::remove(File());
    if (c.file) {
      testing::WriteFile(File(), *c.file);
    }
    rebakes = 0;
    LogCapture log("looks");
    // A new store for each case holds nothing from an earlier rebake, so its answer has to come
    // from the file or from a new bake.
    LightmapStore store = MakeStore(dir.Path());
    // Look 2 is asked for first because the changed texel is in that look. Another look would
    // still read well and cause no rebake.
    ExpectLook(store.Look(2), 2);
    EXPECT_EQ(rebakes, 1);
    EXPECT_EQ(store.Rebakes(), 1);
    EXPECT_TRUE(log.Reported("baking the world again"));
    EXPECT_EQ(testing::ReadFile(File()), bytes);
    ExpectLook(store.Look(0), 0);
    EXPECT_EQ(rebakes, 1) << "the mended file is read";
  }
}

TEST_F(LightmapStoreTest, ABakeThatCannotBeStoredIsHeldSoTheNextLookBakesNoMore) {
  testing::WriteFile(dir.Path() / "blocker", "a file where the folder should be");
  LightmapStore store = MakeStore(dir.Path() / "blocker" / "citybus");
  ExpectLook(store.Look(1), 1);
  // The first look costs the one bake. This look and the repeat of look 1 come from the bake held
  // in memory, so the count stays at 1.
  ExpectLook(store.Look(2), 2);
  ExpectLook(store.Look(1), 1);
  EXPECT_EQ(rebakes, 1);
}

TEST_F(LightmapStoreTest, WithNothingToBakeFromALookComesUpEmptyAndSaysSo) {
  std::filesystem::remove(File());
  LogCapture log("looks");
  LightmapStore without(LightmapCache(dir.Path()), key, 1, 16, nullptr);
  EXPECT_TRUE(without.Look(0).empty());
  EXPECT_TRUE(log.Reported("nothing to bake them from"));
  // A world that no longer bakes (here: no lightmap at all) is reported, not thrown.
  LightmapStore broken(LightmapCache(dir.Path()), key, 1, 16, [] {
    // The failure lies in the input the callback returns, so it appears only when a look is asked
    // for, not when the store is built.
    LightBakeInput none = testing::SmallBakeInput();
    none.lightmapCount = 0;
    return none;
  });
  EXPECT_TRUE(broken.Look(1).empty());
  EXPECT_TRUE(log.Reported("cannot be baked"));
  EXPECT_FALSE(std::filesystem::exists(File()));
}

} // namespace
} // namespace citybus
