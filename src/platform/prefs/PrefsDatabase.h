#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace citybus {

using PrefValue = std::variant<int, float, std::string>;

// The SQLite file behind the preference store: one table of (key, type, value) rows, written in
// WAL mode so a write that has returned survives the game being killed.
class PrefsDatabase {
public:
  enum class Outcome {
    Opened,      // ready for writes
    ReadOnly,    // the rows could be read but nothing can be written
    Damaged,     // not a readable store; safe to move aside
    Unavailable, // could not be used right now (permissions, locks, I/O); leave it alone
  };

  struct Row {
    std::string key;
    PrefValue value;
  };

  struct OpenResult {
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<PrefsDatabase> db; // set when Opened
    std::vector<Row> rows;             // set when Opened or ReadOnly
    std::string reason;                // why it is not Opened
  };

  // Opens a file that already exists. It is only read until it has proved to be a store, so a
  // damaged file is moved aside exactly as it was found.
  static OpenResult OpenExisting(const std::filesystem::path& file, bool syncEveryCommit);

  // Reads a file without ever writing to it: the outcome is ReadOnly with its rows, or why not.
  static OpenResult ReadExisting(const std::filesystem::path& file);

  // Every row that can still be read from a damaged file, reading the table itself and never
  // its key index. Reads a scratch copy, so the file and its WAL stay exactly as they are.
  static std::vector<Row> Salvage(const std::filesystem::path& file);

  // Builds an empty store beside file and renames it into place, so a crash part-way through
  // never leaves a half-made file under the real name.
  static bool CreateEmpty(const std::filesystem::path& file, std::string& error);

  static const char* TypeName(const PrefValue& value);

  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // Commits one value before returning, unless a group is open.
  bool Upsert(const std::string& key, const PrefValue& value, std::string& error);
  // A group of upserts that commits as one: Begin, the upserts, then Commit or Rollback.
  bool Begin(std::string& error);
  bool Commit(std::string& error);
  void Rollback();
  // Copies the WAL into the main file.
  bool Checkpoint(std::string& error);

private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Connection = std::unique_ptr<sqlite3, Closer>;
  using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

  explicit PrefsDatabase(Connection db) : db_(std::move(db)) {}

  static Connection Connect(const std::string& name, int flags, int& code, std::string& error);
  static Outcome Read(sqlite3* db, const std::filesystem::path& file, OpenResult& result);
  static bool LacksSharedIndex(sqlite3* db);
  static OpenResult ReadFrozen(const std::filesystem::path& file);
  static void MakeWritable(Connection db, bool syncEveryCommit, OpenResult& result);
  static Statement Prepare(sqlite3* db, const char* sql, int& code);
  static void ReadRowsAnyway(sqlite3* db, const std::filesystem::path& file,
                             std::vector<Row>& rows);
  static Outcome CheckIntegrity(sqlite3* db, std::string& reason);
  static Outcome CheckColumns(sqlite3* db, std::string& reason);
  static Outcome LoadRows(sqlite3* db, const std::filesystem::path& file, std::vector<Row>& rows,
                          std::string& reason);
  static bool DecodeRow(sqlite3_stmt* statement, const std::filesystem::path& file, Row& row);
  static bool Configure(sqlite3* db, bool syncEveryCommit, std::string& error);
  bool PrepareWrites(std::string& error);
  void BindValue(const PrefValue& value);

  Connection db_;
  Statement upsert_;
  Statement checkpoint_;
  bool inGroup_ = false;
};

} // namespace citybus
