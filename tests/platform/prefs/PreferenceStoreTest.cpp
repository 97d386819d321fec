/*
 * Checks that a preference store keeps typed values exactly, through reopening, a killed process,
 * damaged files, places it can't write to and writes that fail. File-backed tests work in scratch
 * folders and mostly let a store go out of scope before its file is reopened or inspected, because
 * closing is part of what they test. Damage is made with raw bytes or raw SQL, and the log is
 * captured to see what the store reports. Work that needs lost privileges, a file size limit or a
 * SIGKILL runs in a forked child, which answers through a pipe because its test failures would not
 * reach the parent.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/WriteFailureLog.h"

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sqlite3.h>
#include <sstream>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;

// Owns a uniquely named temporary folder and deletes it with its contents at the end of the scope.
// A store opened inside it should be declared after it, so that the store closes first.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "citybus-prefs-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string, and the path is taken
    // from that string only afterwards.
    if (mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch folder";
    }
    path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Some tests take away the write permission, and entries can't be deleted from a read-only
    // folder. Passing an error code keeps both calls from throwing in a destructor.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }
  // The damage tests spell this name out in their patterns, so it can't be changed here alone.
  fs::path File() const { return path_ / "prefs.db"; }

private:
  fs::path path_;
};

// A missing file reads as an empty string, the same as an empty file, so callers that care must
// check for that.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the bytes are in
  // place when the function returns. Existing contents are replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The generator's sequence for a seed is fixed by the C++ standard, so each seed gives the same
// bytes on every run and a failing case can be repeated.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random());
  }
  return bytes;
}

// Every file in a folder with its size and a hash of its bytes, to show that nothing was
// created, moved or changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Subfolders are listed but not entered. The hashes are meant only for comparing two snapshots
    // within one process.
    std::string bytes = entry.is_regular_file() ? ReadBytes(entry.path()) : "(not a file)";
    files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                              std::to_string(std::hash<std::string>()(bytes));
  }
  return files;
}

// Runs raw SQL against a store's file, to build or inspect files the way another tool would.
class SqliteFile {
public:
  // Creates the database if the file is missing, which the damaged cases use to build databases
  // with a foreign layout.
  explicit SqliteFile(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~SqliteFile() { sqlite3_close(db_); }
  // Any SQL error gives false, including a broken table constraint, so the same call can show that
  // a row is refused.
  bool Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Returns the first column of each row as text, with "NULL" in place of a null. SQL that doesn't
  // compile leaves the statement null, and stepping that never yields a row, so the result is
  // empty.
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      values.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(statement);
    return values;
  }

private:
  sqlite3* db_ = nullptr;
};

// Collects what the store logs while it lives.
class LogCapture {
public:
  // The sink keeps a reference to text_, so text_ must stay declared before it: it is then built
  // first and destroyed last.
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_st>(text_)) {
    // Each line is the level and then the message, which lets tests look for "error" or "info" in
    // it.
    sink_->set_pattern("%l %v");
    Log::For("prefs")->sinks().push_back(sink_);
  }
  // The logger is shared and outlives this object, so the sink has to be removed or later messages
  // would be written to a destroyed stream.
  ~LogCapture() {
    auto& sinks = Log::For("prefs")->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::string Text() const { return text_.str(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(text_.str());
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }

private:
  std::ostringstream text_;
  std::shared_ptr<spdlog::sinks::ostream_sink_st> sink_;
};

// Passes a default that differs from the expected value, so a missing key or one of another type
// can't pass as a match. For integers ~n never equals n: 0 gives -1 and INT_MIN gives INT_MAX.
bool SameValue(const PreferenceStore& store, const std::string& key, const Value& expected) {
  if (const int* number = std::get_if<int>(&expected)) {
    return store.GetInt(key, ~*number) == *number;
  }
  if (const float* real = std::get_if<float>(&expected)) {
    float stored = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal. The NaN default matches
    // none of the stored values, as the store refuses NaN.
    return std::bit_cast<uint32_t>(stored) == std::bit_cast<uint32_t>(*real);
  }
  const std::string& text = std::get<std::string>(expected);
  return store.GetString(key, text + "(default)") == text;
}

void Set(PreferenceStore& store, const std::string& key, const Value& value) {
  if (const int* number = std::get_if<int>(&value)) {
    store.SetInt(key, *number);
  } else if (const float* real = std::get_if<float>(&value)) {
    store.SetFloat(key, *real);
  } else {
    store.SetString(key, std::get<std::string>(value));
  }
}

// Runs body in a forked child (as the unprivileged user when asked and running as root, since
// root ignores permission bits) and returns what it reported: empty when all went well. Returns
// nullopt when the child could not drop its privileges.
std::optional<std::string> RunInChild(const std::function<std::string()>& body, bool unprivileged) {
  // An exit code set apart for this one outcome, so that the parent can tell a child that couldn't
  // change user from one that failed.
  constexpr int kCannotDropPrivileges = 77;
  int fds[2];
  if (pipe(fds) != 0) {
    return "cannot make a pipe";
  }
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The group is changed first, because after setuid the process no longer has the right to
    // change it.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      // _exit skips the exit handlers and buffered output that the child copied from the test
      // program, which would otherwise run or be printed twice.
      _exit(kCannotDropPrivileges);
    }
    // The body's own objects, such as an open store, are destroyed when it returns, so their
    // closing still happens in the child.
    std::string report = body();
    ssize_t written = write(fds[1], report.data(), report.size());
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  // The parent's copy of the write end must be closed, or the read loop below would never see the
  // end of the pipe.
  close(fds[1]);
  std::string report;
  char buffer[4096];
  // Reads before waiting. A child whose report overfills the pipe would block in write, and
  // waiting for it first would then hang both processes.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropPrivileges) {
    return std::nullopt;
  }
  // A crash or a failed write is added to the report, so a child that died before saying anything
  // doesn't look like a success.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report += "\nthe child ended with status " + std::to_string(status);
  }
  return report;
}

// Gives the time stamp in the form the store uses for damaged copies: eight digits, T, six digits,
// Z. That is 16 characters and fits the buffer.
std::string UtcStamp(std::chrono::system_clock::time_point when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

TEST(PreferenceStoreTest, ValuesSurviveReopeningExactly) {
  // Holds the extremes of each type along with keys and texts that look like SQL. The string with
  // a zero byte is built with its length, 6 + 1 + 5 = 12, because a plain literal would end at the
  // zero.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"int.zero", 0},
      {"int.negative", -42},
      {"int.min", INT_MIN},
      {"int.max", INT_MAX},
      {"float.tenth", 0.1f},
      {"float.half", 0.5f},
      {"float.third", 1.0f / 3.0f},
      {"float.negative-zero", -0.0f},
      {"float.smallest", std::numeric_limits<float>::denorm_min()},
      {"float.largest", FLT_MAX},
      {"float.lowest", -FLT_MAX},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"string.empty", std::string()},
      {"string.sql", std::string("it's \"quoted\"; DROP TABLE prefs; --")},
      {"string.unicode", std::string("Straße → 東京 🚌")},
      {"string.nul", std::string("before\0after", 12)},
      {"string.long", std::string(100000, 'x')},
      {"'); DROP TABLE prefs; --", 7},
      {"key\" OR \"1\"=\"1", std::string("sql-looking key")},
      {"", 1.5f},
      {"schlüssel.ü", -1},
  };
  ScratchFolder folder;
  {
    auto store = PreferenceStore::Open(folder.File());
    ASSERT_TRUE(store->Persistent());
    // No Save is called, so the values have to reach the file through the sets and the closing
    // alone.
    for (const auto& [key, value] : cases) {
      Set(*store, key, value);
    }
  }
  auto store = PreferenceStore::Open(folder.File());
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(SameValue(*store, key, value)) << "key '" << key << "'";
  }
  // The equal count shows that no two keys were merged, the empty one included, and that nothing
  // extra was stored.
  EXPECT_EQ(store->Entries().size(), cases.size());
  EXPECT_FALSE(store->DamagedCopy());
}

TEST(PreferenceStoreTest, ReadsOfAnotherTypeOrAnAbsentKeyGiveTheDefault) {
  auto store = PreferenceStore::InMemory();
  store->SetInt("int", 5);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "text");
  // Tries each key with each getter, so a value can be seen only through the getter of its own
  // type, while HasKey is true whatever the type.
  for (const std::string key : {"int", "float", "string", "absent"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store->GetInt(key, -1), key == "int" ? 5 : -1);
    EXPECT_EQ(store->GetFloat(key, -1.0f), key == "float" ? 2.5f : -1.0f);
    EXPECT_EQ(store->GetString(key, "def"), key == "string" ? "text" : "def");
    EXPECT_EQ(store->HasKey(key), key != "absent");
  }
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
  EXPECT_EQ(store->GetString("absent"), "");
}

TEST(PreferenceStoreTest, ASetOfAnotherTypeReplacesTheTypeInTheFileToo) {
  // Goes from int to string to float and back to int, so each step changes the type of the row
  // that the step before left in the file.
  const std::vector<Value> sequence = {7, std::string("seven"), 7.5f, -7};
  ScratchFolder folder;
  for (const Value& value : sequence) {
    SCOPED_TRACE(PreferenceStore::TypeName(static_cast<PreferenceStore::Type>(value.index())));
    {
      auto store = PreferenceStore::Open(folder.File());
      Set(*store, "mirror.mode", value);
      // Checks the value in memory first and again after reopening, which separates a wrong set
      // from a wrong write.
      EXPECT_TRUE(SameValue(*store, "mirror.mode", value));
    }
    auto reopened = PreferenceStore::Open(folder.File());
    EXPECT_TRUE(SameValue(*reopened, "mirror.mode", value));
    // One entry means that the new type replaced the row and didn't add a second one under the
    // same key.
    ASSERT_EQ(reopened->Entries().size(), 1u);
    // The variant's index stands for the store's type, so Value must list its alternatives in the
    // order of PreferenceStore::Type.
    EXPECT_EQ(static_cast<size_t>(reopened->Entries()[0].type), value.index());
  }
}

TEST(PreferenceStoreTest, EntriesAreSortedWithTypeNamesAndExactText) {
  auto store = PreferenceStore::InMemory();
  store->SetFloat("camera.fov", 0.1f);
  store->SetString("player.name", "Ana; \"driver\"");
  store->SetInt("audio.volume", -3);
  store->SetFloat("camera.lag", 1.0f / 3.0f);
  store->SetInt("Zone", 2);

  std::vector<std::tuple<std::string, std::string, std::string>> listed;
  for (const PreferenceStore::Entry& entry : store->Entries()) {
    listed.emplace_back(entry.key, PreferenceStore::TypeName(entry.type), entry.text);
  }
  // Sorting is by byte, so "Zone" comes before "audio.volume": capitals have lower codes than
  // small letters.
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"Zone", "int", "2"},
      {"audio.volume", "int", "-3"},
      {"camera.fov", "float", "0.1"},
      {"camera.lag", "float", "0.33333334"},
      {"player.name", "string", "Ana; \"driver\""},
  };
  EXPECT_EQ(listed, expected);
  // Shows that the short text listed for a third is still enough to read the same float back.
  EXPECT_EQ(std::stof("0.33333334"), 1.0f / 3.0f);
}

TEST(PreferenceStoreTest, NaNIsRefusedAndTheOldValueKept) {
  ScratchFolder folder;
  {
    auto store = PreferenceStore::Open(folder.File());
    store->SetFloat("steering.gain", 1.5f);
    store->SetFloat("steering.gain", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->GetFloat("steering.gain"), 1.5f);
    // A refused value isn't a failed write, so the store must still count as persistent.
    EXPECT_TRUE(store->Persistent());
  }
  // Reads the file again, since the old value could have survived in memory only.
  EXPECT_EQ(PreferenceStore::Open(folder.File())->GetFloat("steering.gain"), 1.5f);
}

TEST(PreferenceStoreTest, InMemoryStoreWorksWithoutAFile) {
  auto store = PreferenceStore::InMemory();
  store->SetString("a", "b");
  store->Save();
  EXPECT_EQ(store->GetString("a"), "b");
  EXPECT_FALSE(store->Persistent());
  EXPECT_FALSE(store->DamagedCopy());
}

TEST(PreferenceStoreFileTest, TheFileHoldsTypedRowsInATableThatGuardsItself) {
  ScratchFolder folder;
  {
    auto store = PreferenceStore::Open(folder.File());
    store->SetInt("a.int", 3);
    store->SetFloat("b.float", 0.25f);
    store->SetString("c.string", "x");
    store->Save();
  }
  SqliteFile file(folder.File());
  // typeof gives the form SQLite really stored, which the type column alone doesn't prove: a float
  // kept as text would show up here.
  EXPECT_EQ(file.Column("SELECT type || ' ' || typeof(value) FROM prefs ORDER BY key"),
            (std::vector<std::string>{"int integer", "float real", "string text"}));
  // WAL mode is recorded in the database file, so a second connection opened later can see it.
  EXPECT_EQ(file.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  // In turn an unknown type name, a null value and a key that is already there. The table itself
  // has to refuse them, as this connection bypasses the store.
  for (const char* rejected :
       {"INSERT INTO prefs VALUES ('d', 'bool', 1)", "INSERT INTO prefs VALUES ('e', 'int', NULL)",
        "INSERT INTO prefs VALUES ('a.int', 'int', 4)"}) {
    EXPECT_FALSE(file.Exec(rejected)) << rejected;
  }
}

TEST(PreferenceStoreFileTest, SaveLeavesEveryValueInTheMainFile) {
  ScratchFolder folder;
  auto store = PreferenceStore::Open(folder.File());
  store->SetInt("trip.count", 12);
  store->SetString("trip.last", "harbour");
  // The store stays open during the copy, so it is Save that must move the values out of the WAL,
  // not the closing.
  store->Save();
  // The main file alone, without its WAL, must now hold everything.
  const fs::path copy = folder.Path() / "copy.db";
  fs::copy_file(folder.File(), copy);
  auto fromCopy = PreferenceStore::Open(copy);
  EXPECT_EQ(fromCopy->GetInt("trip.count"), 12);
  EXPECT_EQ(fromCopy->GetString("trip.last"), "harbour");
}

TEST(PreferenceStoreFileTest, RowsThatDoNotHoldTheirTypeAreSkippedAndNamed) {
  // The table accepts these rows, so the store has to check them while reading. 1099511627776 is 2
  // to the power of 40, too large for an int, and 1e300 is a valid double beyond the range of a
  // float.
  const std::vector<std::pair<std::string, std::string>> badRows = {
      {"int.as-text", "'int', 'seven'"},       {"int.as-real", "'int', 2.5"},
      {"int.too-big", "'int', 1099511627776"}, {"float.as-int", "'float', 3"},
      {"float.as-text", "'float', 'x'"},       {"float.too-big", "'float', 1e300"},
      {"string.as-int", "'string', 5"},        {"string.as-blob", "'string', x'00ff'"},
  };
  ScratchFolder folder;
  // The temporary store creates the file and its table and closes at the end of the statement,
  // before raw SQL is run on it.
  PreferenceStore::Open(folder.File())->SetInt("good", 1);
  {
    SqliteFile file(folder.File());
    for (const auto& [key, row] : badRows) {
      ASSERT_TRUE(file.Exec("INSERT INTO prefs VALUES ('" + key + "', " + row + ")")) << key;
    }
  }
  LogCapture log;
  {
    auto store = PreferenceStore::Open(folder.File());
    EXPECT_EQ(store->GetInt("good"), 1);
    // Bad rows in a sound database are only skipped. The file must not be treated as damaged and
    // moved aside.
    EXPECT_FALSE(store->DamagedCopy());
    for (const auto& [key, row] : badRows) {
      EXPECT_FALSE(store->HasKey(key)) << key;
      EXPECT_NE(log.Text().find("'" + key + "'"), std::string::npos) << key;
    }
    // The skipped key looks absent, but its bad row is still in the file. A set has to replace
    // that row, and the reopening below proves it.
    store->SetInt("int.as-text", 8);
  }
  EXPECT_EQ(PreferenceStore::Open(folder.File())->GetInt("int.as-text"), 8);
}

struct DamagedCase {
  const char* name;
  // Leaves the damaged file at the given path and must have closed it on return, since the test
  // reads its bytes next.
  std::function<void(const fs::path&)> make;
  std::string wal; // bytes of a -wal file left beside it, if any
};

// Each value is 200 letters, so 300 entries make at least 60,000 bytes, enough to fill many pages.
// The store is closed on return.
void MakeStore(const fs::path& file, int entries) {
  auto store = PreferenceStore::Open(file);
  for (int i = 0; i < entries; ++i) {
    store->SetString("route." + std::to_string(i),
                     std::string(200, static_cast<char>('a' + i % 26)));
  }
}

const std::vector<DamagedCase>& DamagedCases() {
  static const std::vector<DamagedCase> cases = {
      {"random bytes", [](const fs::path& file) { WriteBytes(file, RandomBytes(8192, 1)); }, ""},
      {"random bytes with a WAL beside them",
       [](const fs::path& file) { WriteBytes(file, RandomBytes(8192, 2)); }, RandomBytes(4096, 3)},
      {"an empty file", [](const fs::path& file) { WriteBytes(file, ""); }, ""},
      {"a store cut off in the middle",
       [](const fs::path& file) {
         MakeStore(file, 300);
         // Keeps the start of the file with its SQLite header, so this case looks like a database
         // at first and fails only further in.
         fs::resize_file(file, fs::file_size(file) / 2);
       },
       ""},
      {"a database whose prefs table has other columns",
       [](const fs::path& file) {
         // A sound database, but not one of the store's own: it has to be moved aside instead of
         // being read or altered. The temporary closes it at the end of the statement.
         SqliteFile(file).Exec("CREATE TABLE prefs(name TEXT, setting); "
                               "INSERT INTO prefs VALUES ('volume', 3)");
       },
       ""},
      {"a database without a prefs table",
       [](const fs::path& file) {
         // Also sound as a database. The store must not simply add its table to a file that
         // belongs to something else.
         SqliteFile(file).Exec("CREATE TABLE scores(route TEXT, points INTEGER)");
       },
       ""},
  };
  return cases;
}

TEST(PreferenceStoreDamageTest, ADamagedFileIsMovedAsideIntactAndAFreshStoreStarted) {
  for (const DamagedCase& damaged : DamagedCases()) {
    SCOPED_TRACE(damaged.name);
    ScratchFolder folder;
    const fs::path file = folder.File();
    damaged.make(file);
    if (!damaged.wal.empty()) {
      // On a path, += appends to the name itself, where / would add a folder level. The copy keeps
      // the original unchanged.
      WriteBytes(fs::path(file) += "-wal", damaged.wal);
    }
    const std::string original = ReadBytes(file);

    LogCapture log;
    {
      auto store = PreferenceStore::Open(file);
      EXPECT_TRUE(store->Entries().empty());
      EXPECT_TRUE(store->Persistent());
      ASSERT_TRUE(store->DamagedCopy());
      const fs::path copy = *store->DamagedCopy();
      // The whole name has to match, so with no earlier copy in the way nothing may follow the
      // time stamp.
      EXPECT_TRUE(
          std::regex_match(copy.string(), std::regex(".*/prefs\\.db\\.damaged-\\d{8}T\\d{6}Z")))
          << copy;
      EXPECT_TRUE(ReadBytes(copy) == original);
      if (!damaged.wal.empty()) {
        // The WAL has to move under the copy's new name, so that the two still belong together and
        // the fresh store doesn't find it.
        EXPECT_TRUE(ReadBytes(fs::path(copy) += "-wal") == damaged.wal);
      }
      // The space after the path matters: the copy's path begins with the same text, so without it
      // a message naming only the copy would pass.
      EXPECT_NE(log.Text().find(file.string() + " "), std::string::npos) << log.Text();
      EXPECT_NE(log.Text().find(copy.string()), std::string::npos) << log.Text();
      store->SetInt("after.repair", 11);
    }
    // Opening again proves that the replacement is a sound file on disk, holding the one value set
    // after the repair.
    auto reopened = PreferenceStore::Open(file);
    EXPECT_FALSE(reopened->DamagedCopy());
    EXPECT_EQ(reopened->GetInt("after.repair"), 11);
    EXPECT_EQ(reopened->Entries().size(), 1u);
  }
}

TEST(PreferenceStoreDamageTest, AnEarlierDamagedCopyIsNeverReplaced) {
  ScratchFolder folder;
  const fs::path file = folder.File();
  // Copies already named after this second and the next few, so the new one must pick another.
  std::map<fs::path, std::string> earlier;
  auto now = std::chrono::system_clock::now();
  // Takes the names for this second and the two after it, so the clash still happens if the clock
  // ticks over before the store is opened.
  for (int second = 0; second < 3; ++second) {
    fs::path name = fs::path(file) += ".damaged-" + UtcStamp(now + std::chrono::seconds(second));
    earlier[name] = "earlier copy " + std::to_string(second);
    WriteBytes(name, earlier[name]);
  }
  const std::string original = RandomBytes(4096, 4);
  WriteBytes(file, original);

  auto store = PreferenceStore::Open(file);
  ASSERT_TRUE(store->DamagedCopy());
  EXPECT_EQ(earlier.count(*store->DamagedCopy()), 0u);
  EXPECT_TRUE(ReadBytes(*store->DamagedCopy()) == original);
  // Checks the contents too, since a replaced copy would still have the same name.
  for (const auto& [name, bytes] : earlier) {
    EXPECT_EQ(ReadBytes(name), bytes) << name;
  }
}

TEST(PreferenceStoreDamageTest, AWalLeftWithoutItsStoreIsMovedAsideNotReplayed) {
  ScratchFolder folder;
  const fs::path file = folder.File();
  const fs::path wal = fs::path(file) += "-wal";
  std::string leftover;
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("old.value", 1);
    // Read while the store is open, because SQLite normally deletes the WAL when the last
    // connection closes.
    leftover = ReadBytes(wal);
  }
  ASSERT_FALSE(leftover.empty());
  fs::remove(file);
  // Puts the saved WAL back beside a main file that no longer exists, as if only the store itself
  // had been deleted.
  WriteBytes(wal, leftover);

  auto store = PreferenceStore::Open(file);
  EXPECT_TRUE(store->Persistent());
  EXPECT_FALSE(store->HasKey("old.value"));
  // There was no main file to keep, so no damaged copy is reported even though the WAL was moved.
  EXPECT_FALSE(store->DamagedCopy());
  std::vector<fs::path> movedWals;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, std::regex("prefs\\.db\\.damaged-\\d{8}T\\d{6}Z-wal"))) {
      movedWals.push_back(entry.path());
    }
  }
  ASSERT_EQ(movedWals.size(), 1u);
  EXPECT_TRUE(ReadBytes(movedWals[0]) == leftover);
}

// The child writes a burst and acknowledges each write on the pipe once the call has returned.
[[noreturn]] void WriteBurst(const fs::path& file, int run, int ackFd) {
  auto store = PreferenceStore::Open(file);
  if (!store->Persistent()) {
    // Acknowledgements from a store that runs in memory would mean nothing. The parent expects a
    // death by signal, so any exit of the child's own fails the run.
    _exit(3);
  }
  for (uint32_t i = 0; i < 1000000; ++i) {
    const std::string key = "run" + std::to_string(run) + "." + std::to_string(i);
    // Mixes new integers, new strings with awkward characters and repeated overwriting of one key.
    // The test rebuilds the expected values by the same rule, so the two must change together.
    switch (i % 3) {
    case 0:
      store->SetInt(key, run * 1000000 + static_cast<int>(i));
      break;
    case 1:
      store->SetString(key, "stop " + key + " ;'\"");
      break;
    default:
      store->SetInt("progress.run" + std::to_string(run), static_cast<int>(i));
    }
    // The parent reads only after the kill, so a full pipe just blocks the child here until then.
    // Such a small write goes into a pipe whole or not at all, which keeps the records aligned.
    if (write(ackFd, &i, sizeof i) != sizeof i) {
      _exit(4);
    }
  }
  _exit(0);
}

// Reads until the pipe ends, which needs every write end closed: the parent closes its own and the
// child's goes with the kill. Data already in the pipe outlives the writer.
std::vector<uint32_t> ReadAcknowledged(int fd) {
  std::vector<uint32_t> indices;
  uint32_t index = 0;
  while (read(fd, &index, sizeof index) == sizeof index) {
    indices.push_back(index);
  }
  return indices;
}

TEST(PreferenceStoreKillTest, EveryAcknowledgedWriteSurvivesSigkill) {
  constexpr int kRuns = 25;
  ScratchFolder folder;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicros(2000, 30000);
  // Carried over from run to run on the same file, so each reopening also checks the writes of all
  // earlier runs.
  std::map<std::string, Value> acknowledged;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteBurst(folder.File(), run, fds[1]);
    }
    close(fds[1]);
    // Waits between 2 and 30 ms, so the kill may land while the store is still being opened or
    // anywhere in the burst. The seed repeats the delays, not the exact moment of the kill.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << status;
    std::vector<uint32_t> acked = ReadAcknowledged(fds[0]);
    close(fds[0]);

    // Stays at -1 when no progress write was acknowledged, the same value the store's getter
    // returns for a missing key.
    int lastProgress = -1;
    for (uint32_t i : acked) {
      const std::string key = "run" + std::to_string(run) + "." + std::to_string(i);
      if (i % 3 == 0) {
        acknowledged[key] = run * 1000000 + static_cast<int>(i);
      } else if (i % 3 == 1) {
        acknowledged[key] = "stop " + key + " ;'\"";
      } else {
        lastProgress = static_cast<int>(i);
      }
    }

    auto store = PreferenceStore::Open(folder.File());
    ASSERT_FALSE(store->DamagedCopy());
    ASSERT_TRUE(store->Persistent());
    std::vector<std::string> missing;
    for (const auto& [key, value] : acknowledged) {
      if (!SameValue(*store, key, value)) {
        missing.push_back(key);
      }
    }
    // The message is built only when the check fails, so missing.front() is not evaluated on an
    // empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " acknowledged writes lost, first "
                                 << missing.front();
    // Writes are acknowledged in order, so the one after the last acknowledgement (index
    // acked.size()) is the only other write that may have landed.
    const int progress = store->GetInt("progress.run" + std::to_string(run), -1);
    // With indices 0 to 7 acknowledged, the last progress value is 5 and write 8 may have landed
    // as well, so both 5 and 8 are accepted.
    EXPECT_GE(progress, lastProgress);
    EXPECT_LE(progress, static_cast<int>(acked.size()));
  }
}

struct UnwritableCase {
  const char* name;
  std::function<void(const fs::path&)> make; // run while the folder is still writable
  int loaded;                                // what "seen" should read, -1 for nothing
};

TEST(PreferenceStoreUnwritableTest, AStoreThatCannotWriteRunsInMemoryAndTouchesNothing) {
  const std::vector<UnwritableCase> cases = {
      {"no file yet", [](const fs::path&) {}, -1},
      {"a store",
       [](const fs::path& file) {
         PreferenceStore::Open(file)->SetInt("seen", 5);
         fs::permissions(file,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       5},
      {"a damaged file",
       [](const fs::path& file) {
         WriteBytes(file, RandomBytes(4096, 5));
         fs::permissions(file,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       -1},
  };
  for (const UnwritableCase& unwritable : cases) {
    SCOPED_TRACE(unwritable.name);
    ScratchFolder folder;
    const fs::path file = folder.File();
    unwritable.make(file);
    // Everyone may still list and enter the folder, which the child needs because it isn't the
    // owner. Without write permission nothing in it can be created, renamed or deleted.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const auto before = Snapshot(folder.Path());

    // Problems are gathered as text and not with EXPECT, because a failure recorded in the child
    // would be lost with it.
    std::optional<std::string> report = RunInChild(
        [&] {
          std::string problems;
          auto store = PreferenceStore::Open(file);
          if (store->Persistent()) {
            problems += "claims to be persistent; ";
          }
          if (store->DamagedCopy()) {
            problems += "reports a damaged copy; ";
          }
          // A readable store must still be loaded even though it can't be written, while the other
          // two cases must give the default.
          if (store->GetInt("seen", -1) != unwritable.loaded) {
            problems += "read seen as " + std::to_string(store->GetInt("seen", -1)) + "; ";
          }
          store->SetInt("seen", 6);
          store->SetString("fresh", "kept");
          store->Save();
          if (store->GetInt("seen") != 6 || store->GetString("fresh") != "kept") {
            problems += "lost a value set in memory; ";
          }
          return problems;
        },
        true);
    if (!report) {
      GTEST_SKIP() << "cannot run a child as an unprivileged user";
    }
    EXPECT_EQ(*report, "");
    // Equal snapshots also rule out a leftover -wal or -shm file and any attempt to move the
    // damaged one.
    EXPECT_EQ(Snapshot(folder.Path()), before);
  }
}

TEST(PreferenceStoreUnwritableTest, APathThatCannotHoldAStoreRunsInMemory) {
  const std::vector<std::pair<const char*, std::function<fs::path(const fs::path&)>>> cases = {
      {"a folder in its place",
       [](const fs::path& folder) {
         fs::create_directory(folder / "prefs.db");
         // The folder has the store's own name, so the snapshot also shows that it wasn't moved
         // aside like a damaged file.
         return folder / "prefs.db";
       }},
      {"a missing parent folder", [](const fs::path& folder) { return folder / "no/prefs.db"; }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    ScratchFolder folder;
    const fs::path file = make(folder.Path());
    const auto before = Snapshot(folder.Path());
    auto store = PreferenceStore::Open(file);
    store->SetFloat("speed", 2.0f);
    EXPECT_EQ(store->GetFloat("speed"), 2.0f);
    EXPECT_FALSE(store->Persistent());
    EXPECT_FALSE(store->DamagedCopy());
    // In the second case this shows that the missing parent folder was not created.
    EXPECT_EQ(Snapshot(folder.Path()), before);
  }
}

// A full disk is stood in for by a file size limit, which holds for root too.
TEST(PreferenceStoreUnwritableTest, FailedWritesKeepValuesAndAreSavedOnceTheDiskRecovers) {
  ScratchFolder folder;
  const fs::path file = folder.File();
  std::optional<std::string> report = RunInChild(
      [&] {
        std::string problems;
        LogCapture log;
        auto store = PreferenceStore::Open(file);
        store->SetInt("before", 1);
        // By default this signal ends a process that exceeds its file size limit. Once it is
        // ignored, the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit normal{};
        getrlimit(RLIMIT_FSIZE, &normal);
        rlimit tiny = normal;
        // Only the soft limit is lowered, since an unprivileged process couldn't raise the hard
        // one again. The limit applies to the whole process, hence the forked child.
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
        for (int i = 0; i < 150; ++i) {
          store->SetInt("during." + std::to_string(i), i);
        }
        if (store->Persistent()) {
          problems += "claims to be persistent while writes fail; ";
        }
        if (store->GetInt("during.149") != 149) {
          problems += "lost a value whose write failed; ";
        }
        if (log.Text().find("'during.0'") == std::string::npos) {
          problems += "did not name the key that failed: " + log.Text() + "; ";
        }
        setrlimit(RLIMIT_FSIZE, &normal);
        // One write that succeeds has to bring the 150 failed ones into the file with it. The loop
        // after reopening checks each of them.
        store->SetInt("after", 3);
        if (!store->Persistent()) {
          problems += "not persistent after writes recovered; ";
        }
        return problems;
      },
      false);
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "");
  auto store = PreferenceStore::Open(file);
  EXPECT_EQ(store->GetInt("before"), 1);
  EXPECT_EQ(store->GetInt("after"), 3);
  for (int i = 0; i < 150; ++i) {
    EXPECT_EQ(store->GetInt("during." + std::to_string(i), -1), i);
  }
}

TEST(WriteFailureLogTest, ARunOfFailuresIsLoggedSparinglyAndItsEndOnce) {
  LogCapture log;
  WriteFailureLog failures("/data/prefs.db");
  // Counting from one makes the number in each key the number of the failure, so 'key100' must be
  // named by the hundredth.
  for (int i = 1; i <= 250; ++i) {
    failures.Failed("key" + std::to_string(i), "database or disk is full");
  }
  failures.Succeeded();
  // The second success follows no failure and must log nothing, or there would be six lines.
  failures.Succeeded();
  // Starts a new run, so it is logged at once instead of being counted towards the next hundred.
  failures.Failed("again", "disk I/O error");

  std::vector<std::string> lines = log.Lines();
  // Failures 1, 100 and 200, the end of the run and the new failure make five lines. Stopping here
  // on a mismatch keeps the loop below from indexing past the end.
  ASSERT_EQ(lines.size(), 5u) << log.Text();
  const std::vector<std::vector<std::string>> expected = {
      {"error", "'key1'", "database or disk is full", "/data/prefs.db"},
      {"error", "'key100'", " 100 "},
      {"error", "'key200'", " 200 "},
      {"info", "/data/prefs.db", " 250 "},
      {"error", "'again'", "disk I/O error"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    for (const std::string& part : expected[i]) {
      EXPECT_NE(lines[i].find(part), std::string::npos) << lines[i] << " lacks " << part;
    }
  }
}

} // namespace
} // namespace citybus
