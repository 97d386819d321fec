// A save whose key index is corrupt but whose rows are whole: the old quick check let it through
// and a write then went astray. Now it is found, kept aside as it was, and its rows read back.
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Returns the first column of every row joined with "|", or an empty string when the file can't be
// opened or the SQL doesn't compile. Opening read-only keeps a query from creating a missing file
// or changing the one under test.
std::string Query(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        answer += (answer.empty() ? "" : "|") +
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      }
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is still open. Both calls accept null, and the close is needed even after a failed open.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

// Flips one letter of a key inside the key index's page, leaving the table's rows alone.
void CorruptKeyIndex(const fs::path& file, const std::string& key) {
  // SQLite makes this index by itself to keep the key unique. Its root page holds the keys
  // directly only while they all fit on one page, so the tests must store few enough rows. An
  // empty answer makes stoi throw.
  const int page = std::stoi(
      Query(file, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'"));
  const int pageSize = std::stoi(Query(file, "PRAGMA page_size"));
  std::string bytes = ReadFile(file);
  // SQLite counts pages from one, so page 3 of a 4096-byte-page file starts at byte 8192.
  const std::size_t start = static_cast<std::size_t>(page - 1) * pageSize;
  const std::size_t at = bytes.find(key, start);
  // A failed assertion here leaves only this helper, not the calling test, which goes on with an
  // undamaged file.
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at, start + pageSize) << "the key is in the index page";
  // Changing a letter in place keeps every length and offset on the page valid, so the index still
  // parses and only disagrees with the table.
  bytes[at + 1] = static_cast<char>(bytes[at + 1] ^ 0x02); // "EngineVol" -> "ElgineVol"
  WriteFile(file, bytes);
}

TEST(PreferenceSalvageTest, ACorruptKeyIndexIsFoundAndEveryRowIsReadBackIntoTheFreshSave) {
  TempDir folder;
  const fs::path file = folder.Path() / "prefs.sqlite3";
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("Coins", 123456);
    store->SetFloat("EngineVol", 0.25f);
    store->SetString("Vehicle2", "Unlocked");
    for (int level = 0; level < 40; ++level) {
      store->SetInt("TorqueLevel" + std::to_string(level), level % 6);
    }
    // Puts the rows in the main file, where CorruptKeyIndex looks for the page. The end of the
    // scope then closes the store before the bytes are edited.
    store->Save();
  }
  CorruptKeyIndex(file, "EngineVol");
  // Confirms that the edit really broke the index; otherwise the rest would pass or fail for the
  // wrong reason.
  ASSERT_NE(Query(file, "PRAGMA integrity_check"), "ok");
  const std::string damaged = ReadFile(file);

  // Has to exist before the store is opened, since the salvage is logged during Open.
  testing::LogCapture log("prefs");
  auto store = PreferenceStore::Open(file);
  ASSERT_TRUE(store->DamagedCopy().has_value());
  EXPECT_EQ(ReadFile(*store->DamagedCopy()), damaged) << "the damaged file is kept as it was";
  // Three single keys and forty levels make 43 rows.
  EXPECT_EQ(store->SalvagedRows(), 43u);
  EXPECT_EQ(store->GetInt("Coins"), 123456);
  EXPECT_FLOAT_EQ(store->GetFloat("EngineVol"), 0.25f);
  // The altered name existed only in the index, so finding it would mean that the salvage had read
  // keys from there instead of from the table.
  EXPECT_FALSE(store->HasKey("ElgineVol"));
  EXPECT_EQ(store->GetString("Vehicle2"), "Unlocked");
  // Level 39 was stored as 39 % 6 = 3.
  EXPECT_EQ(store->GetInt("TorqueLevel39"), 3);
  EXPECT_TRUE(log.Reported("saved 43 rows from the damaged"));

  // The rows are in the new file, which is sound, and later writes land where they should.
  store->SetFloat("EngineVol", 0.75f);
  // Closes the store so that the integrity check and the reopening see a finished file.
  store.reset();
  EXPECT_EQ(Query(file, "PRAGMA integrity_check"), "ok");
  auto reopened = PreferenceStore::Open(file);
  EXPECT_FALSE(reopened->DamagedCopy().has_value());
  EXPECT_FLOAT_EQ(reopened->GetFloat("EngineVol"), 0.75f);
  EXPECT_EQ(reopened->GetInt("Coins"), 123456);
}

TEST(PreferenceSalvageTest, TheGameBootsOnTheSalvagedRowsAndFillsInOnlyWhatWasLost) {
  TempDir data;
  const fs::path file = data.Path() / "prefs.sqlite3";
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("Coins", 77777);
    store->SetInt("NightWeather", 1);
    store->SetFloat("EngineVol", 0.25f);
    store->SetInt("FirstTimePlay", 1);
    store->Save();
  }
  CorruptKeyIndex(file, "EngineVol");
  const std::string damaged = ReadFile(file);
  // Runs the real program on the damaged folder, so the salvage is tested together with the
  // defaults that a boot writes.
  const testing::ProgramResult boot =
      testing::RunProgram({"--headless", "--data-dir", data.Path().string(), "--frames", "60"});
  ASSERT_EQ(boot.exitCode, 0) << boot.err;
  EXPECT_THAT(boot.err, HasSubstr("is damaged"));
  EXPECT_THAT(boot.err, HasSubstr("saved 4 rows from the damaged"));
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(data.Path())) {
    const std::string name = entry.path().filename().string();
    // The copy's -wal and -shm go with it.
    if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      copies.push_back(entry.path());
    }
  }
  ASSERT_EQ(copies.size(), 1u);
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole binary files.
  EXPECT_TRUE(ReadFile(copies[0]) == damaged) << "the damaged file is kept as it was";
  const std::string dump =
      testing::RunProgram({"--dump-prefs", "--data-dir", data.Path().string()}).out;
  // The first three lines are salvaged values. FreeMode and MusicVol were not stored above, so the
  // boot must have added them. The closing newline pins the end of each value, so 1 can't match
  // 10.
  for (const char* line :
       {"Coins\tint\t77777\n", "NightWeather\tint\t1\n", "EngineVol\tfloat\t0.25\n",
        "FreeMode\tint\t1\n", "MusicVol\tfloat\t0.5\n"}) {
    EXPECT_THAT(dump, HasSubstr(line));
  }
  EXPECT_THAT(dump, Not(HasSubstr("ElgineVol")));
}

TEST(PreferenceSalvageTest, AFileWithNothingReadableSalvagesNoRowsAndSaysSo) {
  TempDir folder;
  const fs::path file = folder.Path() / "prefs.sqlite3";
  // Two 4096-byte blocks of one repeated letter have no SQLite header, so there is no table to
  // read back. The file must still be kept aside, with a count of zero instead of an error.
  WriteFile(file, std::string(8192, '\x5a'));
  testing::LogCapture log("prefs");
  auto store = PreferenceStore::Open(file);
  ASSERT_TRUE(store->DamagedCopy().has_value());
  EXPECT_EQ(store->SalvagedRows(), 0u);
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_TRUE(log.Reported("saved 0 rows"));
}

} // namespace
} // namespace citybus
