/*
 * Serves preferences from a map in memory and mirrors each change to a database. Open goes through
 * Attach, which adopts an existing file, creates a missing one or replaces a damaged one; when
 * that fails, db_ stays null and the store is memory-only. Set changes the map first, then writes
 * at once or, inside a transaction, queues the key until the outermost one ends. Both routes meet
 * in WriteTogether, which carries along keys whose earlier write failed. Save retries those keys
 * before it checkpoints.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsFileSet.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <type_traits>

namespace citybus {
namespace fs = std::filesystem;
namespace {

// Entry types are read straight from the variant's index.
static_assert(std::is_same_v<std::variant_alternative_t<0, PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<1, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<2, PrefValue>, std::string>);

constexpr const char* kInMemoryOnly = "preferences will last only this session";

// Strings come back unquoted. For floats, fmt's default form is the shortest that reads back to
// the same value, so 0.1f becomes "0.1".
std::string TextOf(const PrefValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          return v;
        } else {
          return fmt::format("{}", v);
        }
      },
      value);
}

} // namespace

// The parameter has been moved from by the time failureLog_ is built, so that one reads file_,
// which must stay declared before it.
PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)), failureLog_(file_) {}

PreferenceStore::~PreferenceStore() = default;

// With no database handle, WriteTogether and Save return at once. The private constructor is out
// of reach for make_unique, hence the plain new.
std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(fs::path()));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file,
                                                       Durability durability) {
  auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore(file));
  try {
    store->Attach(durability);
  } catch (const std::exception& e) {
    // Dropping the handle switches the store to memory-only; values loaded before the exception
    // stay readable.
    store->db_.reset();
    Log::For("prefs")->error("cannot open {}: {}; {}", file.string(), e.what(), kInMemoryOnly);
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const fs::path& file,
                                                               std::string& problem) {
  auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore(fs::path()));
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // The status call may set error for a missing file too, so the type is tested first. A missing
  // file is no problem here and leaves the text in problem untouched.
  if (status.type() == fs::file_type::not_found) {
    return store;
  }
  if (status.type() != fs::file_type::regular) {
    problem = error ? error.message() : "it is not a regular file";
    return nullptr;
  }
  // SQLite accepts a zero-byte file as a new, empty database, so this case must be caught before
  // opening. If the size cannot be read, the open below gives the reason.
  if (fs::file_size(file, error) == 0 && !error) {
    problem = "the file is empty";
    return nullptr;
  }
  PrefsDatabase::OpenResult opened = PrefsDatabase::ReadExisting(file);
  // ReadOnly is the success result on this path; the other outcomes become a problem text and a
  // null store.
  if (opened.outcome != PrefsDatabase::Outcome::ReadOnly) {
    problem = opened.outcome == PrefsDatabase::Outcome::Damaged
                  ? "it is damaged (" + opened.reason + ")"
                  : opened.reason;
    return nullptr;
  }
  store->Adopt(opened);
  return store;
}

// Picks a route by what is at the path. Only a missing, empty or damaged file leads to a fresh
// one; a path that cannot be examined or is not a regular file is left alone.
void PreferenceStore::Attach(Durability durability) {
  std::error_code error;
  fs::file_status status = fs::status(file_, error);
  if (status.type() == fs::file_type::not_found) {
    StartFresh(durability);
  } else if (error) {
    Log::For("prefs")->error("cannot look at {}: {}; {}", file_.string(), error.message(),
                             kInMemoryOnly);
  } else if (status.type() != fs::file_type::regular) {
    Log::For("prefs")->error("{} is not a regular file; {}", file_.string(), kInMemoryOnly);
  } else if (fs::file_size(file_, error) == 0 && !error) {
    ReplaceDamaged("the file is empty", durability);
  } else {
    AttachExisting(durability);
  }
}

void PreferenceStore::AttachExisting(Durability durability) {
  PrefsDatabase::OpenResult opened =
      PrefsDatabase::OpenExisting(file_, durability == Durability::Full);
  switch (opened.outcome) {
  case PrefsDatabase::Outcome::Opened:
    Adopt(opened);
    break;
  case PrefsDatabase::Outcome::ReadOnly:
    Adopt(opened);
    Log::For("prefs")->error("{}: {}; its values are loaded but changes will last only this "
                             "session",
                             file_.string(), opened.reason);
    break;
  case PrefsDatabase::Outcome::Damaged:
    ReplaceDamaged(opened.reason, durability);
    break;
  // The file was not found to be damaged, so it stays where it is and none of its values are
  // loaded.
  case PrefsDatabase::Outcome::Unavailable:
    Log::For("prefs")->error("cannot open {}: {}; {}", file_.string(), opened.reason,
                             kInMemoryOnly);
    break;
  }
}

// The order matters: the damaged file has to leave the path before StartFresh creates a new one
// there, and Salvage then reads the moved copy. If the move fails, nothing is created, so the
// original is not overwritten. If only StartFresh fails, the salvaged rows still land in memory.
void PreferenceStore::ReplaceDamaged(const std::string& reason, Durability durability) {
  std::string error;
  std::optional<fs::path> moved =
      PrefsFileSet(file_).MoveAside(std::chrono::system_clock::now(), error);
  if (!moved) {
    Log::For("prefs")->error("{} is damaged ({}) and cannot be moved aside ({}); it is left as "
                             "it is and {}",
                             file_.string(), reason, error, kInMemoryOnly);
    return;
  }
  damagedCopy_ = moved;
  Log::For("prefs")->error("{} is damaged ({}); moved it to {} and starting with fresh "
                           "preferences",
                           file_.string(), reason, moved->string());
  StartFresh(durability);
  Salvage(*moved);
}

// What can still be read of the damaged copy goes into the fresh store in one commit; the
// first-run values then fill in only what was lost.
void PreferenceStore::Salvage(const fs::path& damaged) {
  std::vector<PrefsDatabase::Row> rows = PrefsDatabase::Salvage(damaged);
  {
    // The inner braces end the transaction, and with it the commit, before the count is logged. A
    // key that occurs twice keeps the later value.
    Transaction together(*this);
    for (PrefsDatabase::Row& row : rows) {
      Set(row.key, std::move(row.value));
    }
  }
  // Moving values out of the rows does not change the vector's size, so this still counts the rows
  // read, repeated keys included.
  salvagedRows_ = rows.size();
  Log::For("prefs")->warn("saved {} rows from the damaged {} into the fresh preferences",
                          rows.size(), damaged.string());
}

// Failure is only logged; StartFresh finds out by looking for the journal files again.
void PreferenceStore::MoveLeftoversAside() {
  std::string error;
  std::optional<fs::path> moved =
      PrefsFileSet(file_).MoveAside(std::chrono::system_clock::now(), error);
  if (moved) {
    Log::For("prefs")->warn("{} is missing but its journal files were left behind; moved them "
                            "beside {}",
                            file_.string(), moved->string());
  } else {
    Log::For("prefs")->error("{} is missing and its leftover journal files cannot be moved "
                             "aside ({})",
                             file_.string(), error);
  }
}

void PreferenceStore::StartFresh(Durability durability) {
  // A WAL left without its file would be replayed into the new one.
  if (PrefsFileSet(file_).HasSidecars()) {
    MoveLeftoversAside();
  }
  std::string error;
  // The second look stops creation while old journals remain. CreateEmpty is then skipped and
  // error stays empty, which selects the "in the way" text below.
  if (PrefsFileSet(file_).HasSidecars() || !PrefsDatabase::CreateEmpty(file_, error)) {
    Log::For("prefs")->error("cannot create {}: {}; {}", file_.string(),
                             error.empty() ? "old journal files are in the way" : error,
                             kInMemoryOnly);
    return;
  }
  PrefsDatabase::OpenResult opened =
      PrefsDatabase::OpenExisting(file_, durability == Durability::Full);
  if (opened.outcome != PrefsDatabase::Outcome::Opened) {
    Log::For("prefs")->error("cannot open the new {}: {}; {}", file_.string(), opened.reason,
                             kInMemoryOnly);
    return;
  }
  Adopt(opened);
}

// Empties the rows and the handle out of opened but leaves its reason, which AttachExisting logs
// afterwards.
void PreferenceStore::Adopt(PrefsDatabase::OpenResult& opened) {
  for (PrefsDatabase::Row& row : opened.rows) {
    values_.insert_or_assign(std::move(row.key), std::move(row.value));
  }
  db_ = std::move(opened.db);
}

// Null covers both a missing key and a value of another type: an int 5 read through GetFloat gives
// the default, not 5.0.
template <typename T> const T* PreferenceStore::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
  const int* value = Find<int>(key);
  return value ? *value : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  const float* value = Find<float>(key);
  return value ? *value : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
  const std::string* value = Find<std::string>(key);
  return value ? *value : def;
}

// Ignores the type, so this can be true while GetInt on the same key returns its default.
bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void PreferenceStore::SetInt(const std::string& key, int v) {
  Set(key, v);
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
  if (std::isnan(v)) {
    Log::For("prefs")->error("refusing to store NaN under '{}'; it keeps its value", key);
    return;
  }
  Set(key, v);
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
  Set(key, v);
}

// Memory changes before the write is tried and keeps the new value if that fails. pending_ holds
// keys, not values, so setting "a" to 1 and then 2 in one transaction writes just 2.
void PreferenceStore::Set(const std::string& key, PrefValue value) {
  auto [it, inserted] = values_.insert_or_assign(key, std::move(value));
  if (transactionDepth_ > 0) {
    pending_.insert(it->first);
  } else {
    WriteTogether({it->first});
  }
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
  ++store_.transactionDepth_;
}

// Leaving the scope through an exception commits as well; there is no way to cancel a transaction.
PreferenceStore::Transaction::~Transaction() {
  store_.EndTransaction();
}

// Only the outermost end gets past the count. The queued keys are written before a postponed Save
// runs, so its checkpoint follows their commit.
void PreferenceStore::EndTransaction() {
  if (--transactionDepth_ > 0) {
    return;
  }
  std::set<std::string> keys;
  keys.swap(pending_);
  if (!keys.empty()) {
    WriteTogether(std::move(keys));
  }
  if (saveWaiting_) {
    saveWaiting_ = false;
    Save();
  }
}

// Values whose write failed go with the next write, in the same commit, so a full disk that is
// cleared during the session loses nothing and never splits a group that belongs together.
void PreferenceStore::WriteTogether(std::set<std::string> keys) {
  // A memory-only store does not record the keys as unsaved, as there is no file to retry against.
  if (!db_) {
    return;
  }
  keys.insert(unsaved_.begin(), unsaved_.end());
  std::string failedKey;
  std::string error;
  if (!WriteGroup(keys, failedKey, error)) {
    failureLog_.Failed(failedKey, error);
    // The set now holds old and new failures: if "a" failed earlier and "b" fails now, the next
    // write tries both.
    unsaved_ = std::move(keys);
    return;
  }
  unsaved_.clear();
  failureLog_.Succeeded();
}

// Needs at least one key, which the callers ensure. Each key must be in values_, or at() throws;
// this class never erases entries, so a key once set is found.
bool PreferenceStore::WriteGroup(const std::set<std::string>& keys, std::string& failedKey,
                                 std::string& error) {
  // A single upsert commits by itself and needs no explicit transaction.
  if (keys.size() == 1) {
    failedKey = *keys.begin();
    return db_->Upsert(failedKey, values_.at(failedKey), error);
  }
  if (!db_->Begin(error)) {
    failedKey = *keys.begin();
    return false;
  }
  for (const std::string& key : keys) {
    if (!db_->Upsert(key, values_.at(key), error)) {
      failedKey = key;
      db_->Rollback();
      return false;
    }
  }
  // A failed commit has no single culprit, so the first key in sorted order stands for the group.
  failedKey = *keys.begin();
  return db_->Commit(error);
}

void PreferenceStore::Save() {
  if (!db_) {
    return;
  }
  if (transactionDepth_ > 0) {
    saveWaiting_ = true;
    return;
  }
  // An empty argument is enough, because WriteTogether adds the unsaved keys itself. The
  // checkpoint runs even if this retry fails, for the sake of earlier commits.
  if (!unsaved_.empty()) {
    WriteTogether({});
  }
  std::string error;
  if (!db_->Checkpoint(error)) {
    Log::For("prefs")->error("cannot checkpoint {}: {}", file_.string(), error);
  }
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    // The cast relies on Type listing its members in the same order as the variant's alternatives;
    // reordering either one means changing both.
    entries.push_back({key, static_cast<Type>(value.index()), TextOf(value)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

const char* PreferenceStore::TypeName(Type type) {
  switch (type) {
  case Type::Int:
    return "int";
  case Type::Float:
    return "float";
  case Type::String:
    return "string";
  }
  return "?";
}

// The handle is kept after a failed write, so its presence alone does not prove that values reach
// the file.
bool PreferenceStore::Persistent() const {
  return db_ != nullptr && !failureLog_.Failing();
}

} // namespace citybus
