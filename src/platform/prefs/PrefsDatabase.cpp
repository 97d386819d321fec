/*
 * Opens, checks, reads, salvages, creates and writes a SQLite store of typed preference values. An
 * ordinary open runs Connect, then Read, which checks integrity, then columns, then decodes the
 * rows; only after that does MakeWritable switch to WAL and prepare the write statements. When the
 * connection is read-only and SQLite cannot use the WAL index, opening falls back to an immutable
 * read. Writes share one prepared upsert and the inGroup_ flag: outside Begin and Commit, each
 * Upsert is its own transaction.
 */
#include "platform/prefs/PrefsDatabase.h"

#include "platform/core/Log.h"
#include "platform/prefs/CommitFaultHook.h"
#include "platform/prefs/PrefsFileSet.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace citybus {
namespace fs = std::filesystem;
namespace {

constexpr int kBusyTimeoutMs = 2000;

// The value column has no declared type, so SQLite keeps what is bound without converting it: a
// float 3.0 stays a real and does not become an integer. DecodeValue relies on this when it
// compares the storage class with the type name.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL)";
// Upsert binds parameters 1 and 2, BindValue binds 3. The type is updated with the value, so a key
// can change from int to string and still decode.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
// A damaged key index must not hide rows: the table is walked in its own order.
constexpr const char* kSelectTable =
    "SELECT key, type, value FROM prefs NOT INDEXED ORDER BY rowid";
constexpr const char* kCheckpoint = "PRAGMA wal_checkpoint(FULL)";

// Only a file that SQLite itself calls malformed is damaged; anything else (a lock, a permission,
// an I/O error) may clear up, and moving the file then would hide the player's settings.
PrefsDatabase::Outcome OutcomeOf(int code) {
  // The low byte is the primary code; extended codes put detail above it. SQLITE_CORRUPT_VTAB is
  // 267, and 267 & 0xff gives 11, SQLITE_CORRUPT, so it counts as damaged too.
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT
             ? PrefsDatabase::Outcome::Damaged
             : PrefsDatabase::Outcome::Unavailable;
}

// A file: URI for SQLite, with everything but the plainest characters percent-encoded.
std::string FileUri(const fs::path& file, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // The unsigned type keeps bytes above 127 from going negative, which both isalnum and the index
  // c >> 4 need.
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      // A space is byte 0x20 and becomes %20. A '?' becomes %3F, since a bare one would end the
      // path and start the query.
      uri += {'%', kHex[c >> 4], kHex[c & 0xf]};
    }
  }
  return uri + "?" + query;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  // The text is fetched first so that sqlite3_column_bytes counts the bytes of that same UTF-8
  // form. Using the count keeps text with embedded zero bytes whole; a null gives an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

const char* StorageName(int sqliteType) {
  switch (sqliteType) {
  case SQLITE_INTEGER:
    return "an integer";
  case SQLITE_FLOAT:
    return "a real";
  case SQLITE_TEXT:
    return "text";
  case SQLITE_BLOB:
    return "a blob";
  default:
    return "null";
  }
}

std::optional<PrefValue> DecodeValue(const std::string& type, sqlite3_stmt* statement, int column) {
  int storage = sqlite3_column_type(statement, column);
  if (type == "int" && storage == SQLITE_INTEGER) {
    sqlite3_int64 value = sqlite3_column_int64(statement, column);
    // SQLite integers have 64 bits: 3000000000 can be stored but exceeds INT_MAX, and a cast would
    // silently change the setting, so it gives nullopt.
    if (value >= INT_MIN && value <= INT_MAX) {
      return static_cast<int>(value);
    }
  } else if (type == "float" && storage == SQLITE_FLOAT) {
    double value = sqlite3_column_double(statement, column);
    // Infinity exists as a float and passes. A finite 1e300 is above FLT_MAX, about 3.4e38, and is
    // refused.
    if (std::isinf(value) || std::fabs(value) <= FLT_MAX) {
      return static_cast<float>(value);
    }
  } else if (type == "string" && storage == SQLITE_TEXT) {
    return ColumnText(statement, column);
  }
  return std::nullopt;
}

} // namespace

void PrefsDatabase::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void PrefsDatabase::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

// Members are destroyed in reverse order of declaration, so both prepared statements are finalized
// before db_ closes.
PrefsDatabase::~PrefsDatabase() = default;

const char* PrefsDatabase::TypeName(const PrefValue& value) {
  // The index is the alternative's place in PrefValue, so the names must keep that order. They
  // must also match the CHECK in kCreateTable and the names DecodeValue compares.
  static constexpr const char* kNames[] = {"int", "float", "string"};
  return kNames[value.index()];
}

PrefsDatabase::Connection PrefsDatabase::Connect(const std::string& name, int flags, int& code,
                                                 std::string& error) {
  sqlite3* raw = nullptr;
  // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at the
  // same time.
  code = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually returns a handle even when opening fails, and it still has to be closed. Taking
  // ownership before the test sees to that, and the message is copied out before the handle goes.
  Connection db(raw);
  if (code != SQLITE_OK) {
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

PrefsDatabase::Statement PrefsDatabase::Prepare(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* raw = nullptr;
  // On failure raw stays null and code holds the reason. The step loops start only on SQLITE_OK,
  // so a failed prepare skips the loop and its code is what the caller sees.
  code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

PrefsDatabase::OpenResult PrefsDatabase::OpenExisting(const fs::path& file, bool syncEveryCommit) {
  OpenResult result;
  int code = SQLITE_OK;
  Connection db = Connect(file.string(), SQLITE_OPEN_READWRITE, code, result.reason);
  if (!db) {
    result.outcome = OutcomeOf(code);
    return result;
  }
  // Until the file has proved to be a store, closing must not fold a WAL into it.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  result.outcome = Read(db.get(), file, result);
  // LacksSharedIndex looks at the connection's last error, so it has to be asked before db is
  // reset or used again. ReadFrozen starts a fresh result, which drops the reason gathered here.
  if (result.outcome == Outcome::Unavailable && LacksSharedIndex(db.get())) {
    db.reset();
    return ReadFrozen(file);
  }
  if (result.outcome == Outcome::Opened) {
    // This step can still lower Opened to ReadOnly or Unavailable.
    MakeWritable(std::move(db), syncEveryCommit, result);
  }
  return result;
}

PrefsDatabase::OpenResult PrefsDatabase::ReadExisting(const fs::path& file) {
  // Without a WAL everything is in the file itself, which can then be read as it stands, with
  // no WAL or index files made beside it. A WAL means a game may be writing: read through it.
  std::error_code error;
  // If the existence check itself fails, error is set and the ordinary read below is used, because
  // a WAL might be there.
  if (!fs::exists(fs::path(file) += "-wal", error) && !error) {
    OpenResult frozen = ReadFrozen(file);
    if (frozen.outcome == Outcome::ReadOnly) {
      // ReadFrozen blames a file and folder that cannot be written, which was not tested on this
      // path, so its reason is replaced.
      frozen.reason = "opened for reading only";
    }
    return frozen;
  }
  OpenResult result;
  int code = SQLITE_OK;
  Connection db = Connect(file.string(), SQLITE_OPEN_READONLY, code, result.reason);
  if (!db) {
    result.outcome = OutcomeOf(code);
    return result;
  }
  result.outcome = Read(db.get(), file, result);
  if (result.outcome == Outcome::Unavailable && LacksSharedIndex(db.get())) {
    db.reset();
    return ReadFrozen(file);
  }
  if (result.outcome == Outcome::Opened) {
    result.outcome = Outcome::ReadOnly;
    result.reason = "opened for reading only";
  }
  return result;
}

std::vector<PrefsDatabase::Row> PrefsDatabase::Salvage(const fs::path& file) {
  std::vector<Row> rows;
  PrefsFileSet scratch(fs::path(file) += ".salvage");
  // copy_file refuses to overwrite, so leftovers of an earlier salvage must go first. An old WAL
  // there could also be taken for part of the new copy.
  scratch.Remove();
  std::error_code error;
  fs::copy_file(file, scratch.File(), error);
  // The WAL may hold the latest writes; the -shm index is rebuilt from it.
  const fs::path wal = fs::path(file) += "-wal";
  if (!error && fs::exists(wal)) {
    // SQLite finds a WAL by the database's own name, so "x.salvage" needs its log at
    // "x.salvage-wal".
    fs::copy_file(wal, fs::path(scratch.File()) += "-wal", error);
  }
  if (!error) {
    int code = SQLITE_OK;
    std::string reason;
    // Write access lets SQLite rebuild the index and recover the WAL, and it touches just the
    // copy.
    Connection db = Connect(scratch.File().string(), SQLITE_OPEN_READWRITE, code, reason);
    if (db) {
      // The original path is passed so that warnings about skipped rows name it and not the
      // scratch copy. CheckIntegrity is left out, since a damaged file would fail it and yield
      // nothing.
      ReadRowsAnyway(db.get(), file, rows);
    }
  }
  // db has gone out of scope here, so the connection is closed before its files are deleted.
  scratch.Remove();
  return rows;
}

// Rows come in table order until the first page that cannot be read; a key seen twice (a broken
// index lets a write add a second row) keeps its later row, the one written last.
void PrefsDatabase::ReadRowsAnyway(sqlite3* db, const fs::path& file, std::vector<Row>& rows) {
  int code = SQLITE_OK;
  Statement select = Prepare(db, kSelectTable, code);
  // An error ends the loop quietly, and the rows read before it are kept, unlike in LoadRows,
  // which clears them.
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(select.get());
    Row row;
    if (code == SQLITE_ROW && DecodeRow(select.get(), file, row)) {
      rows.push_back(std::move(row));
    }
  }
}

// Each step runs only if the one before gave Opened, so rows are decoded only after the integrity
// and column checks pass. Opened here means that the rows are loaded; the callers settle whether
// the store can be written.
PrefsDatabase::Outcome PrefsDatabase::Read(sqlite3* db, const fs::path& file, OpenResult& result) {
  Outcome outcome = CheckIntegrity(db, result.reason);
  if (outcome == Outcome::Opened) {
    outcome = CheckColumns(db, result.reason);
  }
  if (outcome == Outcome::Opened) {
    outcome = LoadRows(db, file, result.rows, result.reason);
  }
  return outcome;
}

// SQLite opens a file it may not write as read-only, and then cannot read a WAL store when the
// folder has no room for the shared-memory index either.
bool PrefsDatabase::LacksSharedIndex(sqlite3* db) {
  const int primary = sqlite3_errcode(db) & 0xff;
  return sqlite3_db_readonly(db, "main") == 1 &&
         (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN);
}

// With nothing able to write the file and its folder, reading it as immutable is safe.
PrefsDatabase::OpenResult PrefsDatabase::ReadFrozen(const fs::path& file) {
  OpenResult result;
  int code = SQLITE_OK;
  // The query promises SQLite that the file will not change, so it takes no locks and makes no
  // files beside it. A writer at work during the read could lead to wrong rows.
  Connection db = Connect(FileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                          code, result.reason);
  result.outcome = db ? Read(db.get(), file, result) : OutcomeOf(code);
  if (result.outcome == Outcome::Opened) {
    result.outcome = Outcome::ReadOnly;
    result.reason = "the file and its folder cannot be written";
  }
  return result;
}

void PrefsDatabase::MakeWritable(Connection db, bool syncEveryCommit, OpenResult& result) {
  // SQLite may answer a READWRITE request with a read-only handle and no error, so the handle has
  // to be asked. The rows already loaded stay in result.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    result.outcome = Outcome::ReadOnly;
    result.reason = "the file cannot be written";
    return;
  }
  if (!Configure(db.get(), syncEveryCommit, result.reason)) {
    result.outcome = Outcome::Unavailable;
    return;
  }
  // Undoes the setting made in OpenExisting: the file has proved to be a store, so closing may
  // fold the WAL into it again.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // The object owns the connection from here. If PrepareWrites fails, its destruction closes the
  // connection and result.db stays null.
  auto database = std::unique_ptr<PrefsDatabase>(new PrefsDatabase(std::move(db)));
  if (!database->PrepareWrites(result.reason)) {
    result.outcome = Outcome::Unavailable;
    return;
  }
  result.db = std::move(database);
}

PrefsDatabase::Outcome PrefsDatabase::CheckIntegrity(sqlite3* db, std::string& reason) {
  int code = SQLITE_OK;
  // The full check: the quick one passes a file whose key index no longer matches its rows.
  Statement check = Prepare(db, "PRAGMA integrity_check", code);
  std::vector<std::string> findings;
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(check.get());
    if (code == SQLITE_ROW) {
      findings.push_back(ColumnText(check.get(), 0));
    }
  }
  // An error during the check is not a finding: SQLITE_BUSY, for one, maps to Unavailable, so a
  // locked file is not taken for a damaged one.
  if (code != SQLITE_DONE) {
    reason = sqlite3_errmsg(db);
    return OutcomeOf(code);
  }
  // A sound file gives exactly one row, "ok". Otherwise there is a row for each problem, and the
  // first becomes the reason.
  if (findings.size() != 1 || findings.front() != "ok") {
    reason = "integrity check failed: " + (findings.empty() ? "no answer" : findings.front());
    return Outcome::Damaged;
  }
  return Outcome::Opened;
}

PrefsDatabase::Outcome PrefsDatabase::CheckColumns(sqlite3* db, std::string& reason) {
  int code = SQLITE_OK;
  Statement columns = Prepare(db, "PRAGMA table_info(prefs)", code);
  std::string found;
  bool keyIsPrimary = false;
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(columns.get());
    if (code == SQLITE_ROW) {
      std::string name = ColumnText(columns.get(), 1);
      // Each row describes one column: field 1 is its name, field 5 its place in the primary key
      // counted from 1, or 0 when it is not part of the key.
      keyIsPrimary = keyIsPrimary || (name == "key" && sqlite3_column_int(columns.get(), 5) == 1);
      found += (found.empty() ? "" : ",") + name;
    }
  }
  if (code != SQLITE_DONE) {
    reason = sqlite3_errmsg(db);
    return OutcomeOf(code);
  }
  if (found.empty()) {
    reason = "it has no prefs table";
    return Outcome::Damaged;
  }
  if (found != "key,type,value") {
    reason = "its prefs table has the columns (" + found + ") instead of (key, type, value)";
    return Outcome::Damaged;
  }
  // ON CONFLICT(key) in kUpsert needs a uniqueness constraint on key; without one the statement
  // cannot be prepared.
  if (!keyIsPrimary) {
    reason = "its prefs table does not keep keys unique";
    return Outcome::Damaged;
  }
  return Outcome::Opened;
}

PrefsDatabase::Outcome PrefsDatabase::LoadRows(sqlite3* db, const fs::path& file,
                                               std::vector<Row>& rows, std::string& reason) {
  int code = SQLITE_OK;
  Statement select = Prepare(db, kSelectAll, code);
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(select.get());
    Row row;
    // A refused row leaves code at SQLITE_ROW, so the walk goes on to the next one.
    if (code == SQLITE_ROW && DecodeRow(select.get(), file, row)) {
      rows.push_back(std::move(row));
    }
  }
  if (code != SQLITE_DONE) {
    reason = sqlite3_errmsg(db);
    // A partial list would look like a store with settings missing.
    rows.clear();
    return OutcomeOf(code);
  }
  return Outcome::Opened;
}

// A row edited by hand may not hold what its type says; it is left in the file but not used.
bool PrefsDatabase::DecodeRow(sqlite3_stmt* statement, const fs::path& file, Row& row) {
  // Despite its TEXT PRIMARY KEY, the column can hold a blob or a null in SQLite. The class is
  // checked before ColumnText, which may convert the value.
  if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) {
    Log::For("prefs")->warn("skipping a row of {} whose key is {}", file.string(),
                            StorageName(sqlite3_column_type(statement, 0)));
    return false;
  }
  row.key = ColumnText(statement, 0);
  std::string type = ColumnText(statement, 1);
  std::optional<PrefValue> value = DecodeValue(type, statement, 2);
  if (!value) {
    Log::For("prefs")->warn("skipping '{}' in {}: its type is '{}' but it holds {} that does not "
                            "fit",
                            row.key, file.string(), type,
                            StorageName(sqlite3_column_type(statement, 2)));
    return false;
  }
  row.value = std::move(*value);
  return true;
}

bool PrefsDatabase::Configure(sqlite3* db, bool syncEveryCommit, std::string& error) {
  int code = SQLITE_OK;
  Statement journal = Prepare(db, "PRAGMA journal_mode=WAL", code);
  if (code == SQLITE_OK) {
    code = sqlite3_step(journal.get());
  }
  if (code != SQLITE_ROW) {
    error = sqlite3_errmsg(db);
    return false;
  }
  if (ColumnText(journal.get(), 0) != "wal") {
    error = "cannot switch to WAL mode (still " + ColumnText(journal.get(), 0) + ")";
    return false;
  }
  // WAL mode is stored in the file, but synchronous belongs to the connection and must be set on
  // each open. FULL syncs the WAL at each commit. NORMAL leaves syncing to checkpoints, so a power
  // cut can lose the latest commits, though the death of the process does not.
  const char* synchronous =
      syncEveryCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

bool PrefsDatabase::PrepareWrites(std::string& error) {
  int upsertCode = SQLITE_OK;
  int checkpointCode = SQLITE_OK;
  upsert_ = Prepare(db_.get(), kUpsert, upsertCode);
  checkpoint_ = Prepare(db_.get(), kCheckpoint, checkpointCode);
  if (upsertCode != SQLITE_OK || checkpointCode != SQLITE_OK) {
    error = sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

bool PrefsDatabase::CreateEmpty(const fs::path& file, std::string& error) {
  PrefsFileSet scratch(fs::path(file) += ".new");
  // A table left by an interrupted run would make CREATE TABLE fail.
  scratch.Remove();
  int code = SQLITE_OK;
  Connection db =
      Connect(scratch.File().string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, code, error);
  if (!db) {
    return false;
  }
  // The table is made under a rollback journal so it lands in the main file; switching to WAL
  // afterwards only flips the header, which is all the new file needs to carry.
  if (sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db.get());
    // The message is copied before this close, and the files are removed after it.
    db.reset();
    scratch.Remove();
    return false;
  }
  // The handle is released so that the result of closing can be checked; Closer would discard it.
  // Closing the last connection also folds in and deletes the WAL, which leaves one file to
  // rename.
  code = sqlite3_close(db.release());
  std::error_code renameError;
  if (code != SQLITE_OK || !PrefsFileSet::RenameNoReplace(scratch.File(), file, renameError)) {
    error = code != SQLITE_OK ? sqlite3_errstr(code) : renameError.message();
    scratch.Remove();
    return false;
  }
  scratch.Remove();
  PrefsFileSet::SyncFolder(file.parent_path());
  return true;
}

void PrefsDatabase::BindValue(const PrefValue& value) {
  sqlite3_stmt* statement = upsert_.get();
  if (const int* number = std::get_if<int>(&value)) {
    sqlite3_bind_int(statement, 3, *number);
  } else if (const float* real = std::get_if<float>(&value)) {
    // Widening a float to double is exact, so the cast in DecodeValue returns the same float.
    sqlite3_bind_double(statement, 3, *real);
  } else {
    const std::string& text = std::get<std::string>(value);
    // SQLITE_STATIC makes no copy: the caller's string must stay alive until Upsert clears the
    // bindings.
    sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

bool PrefsDatabase::Upsert(const std::string& key, const PrefValue& value, std::string& error) {
  sqlite3_stmt* statement = upsert_.get();
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(statement, 2, TypeName(value), -1, SQLITE_STATIC);
  BindValue(value);
  int code = sqlite3_step(statement);
  if (code != SQLITE_DONE) {
    error = sqlite3_errmsg(db_.get());
  }
  // The reset readies the statement for the next call, after a failure too. The error text is
  // taken before it.
  sqlite3_reset(statement);
  // The bound text belongs to the caller; it must not outlive this call.
  sqlite3_clear_bindings(statement);
  // Outside a group the finished step has already committed. Inside one, Commit calls the hook
  // once for the whole group.
  if (code == SQLITE_DONE && !inGroup_) {
    CommitFaultHook::Committed();
  }
  return code == SQLITE_DONE;
}

bool PrefsDatabase::Begin(std::string& error) {
  // IMMEDIATE takes the write lock now, so the group cannot fail half-way for want of it.
  if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_.get());
    return false;
  }
  inGroup_ = true;
  return true;
}

bool PrefsDatabase::Commit(std::string& error) {
  if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_.get());
    // Ends the transaction a failed COMMIT may leave open; the message is saved first because
    // ROLLBACK would overwrite it.
    Rollback();
    return false;
  }
  inGroup_ = false;
  CommitFaultHook::Committed();
  return true;
}

void PrefsDatabase::Rollback() {
  // SQLite rolls back by itself after some errors, such as a full disk. Autocommit is then on
  // again, and another ROLLBACK would fail.
  if (sqlite3_get_autocommit(db_.get()) == 0) {
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  inGroup_ = false;
}

bool PrefsDatabase::Checkpoint(std::string& error) {
  sqlite3_stmt* statement = checkpoint_.get();
  int code = sqlite3_step(statement);
  // A blocked checkpoint still returns a row; its first column is 1 when the work could not be
  // finished.
  bool busy = code == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0;
  if (code != SQLITE_ROW) {
    error = sqlite3_errmsg(db_.get());
  } else if (busy) {
    error = "another connection kept the checkpoint from finishing";
  }
  sqlite3_reset(statement);
  return code == SQLITE_ROW && !busy;
}

} // namespace citybus
